#pragma once

// Holds a mutex for its lifetime, like QMutexLocker, but takes it the way an adaptive lock does:
// a short run of attempts that never sleep comes before the wait in the kernel. A process-wide
// mutex that many threads take thousands of times a second (the re-parenting helper's) is held for
// far less time than a thread needs to be put to sleep and woken again, which on a virtual machine
// costs two system calls of several microseconds each; mostly the holder lets go within the spin.
template <typename Mutex>
class SpinningLocker
{
public:
    explicit SpinningLocker(Mutex* mutex)
        : _mutex(mutex)
    {
        lock(*_mutex);
        _locked = true;
    }

    ~SpinningLocker()
    {
        if (_locked)
            _mutex->unlock();
    }

    SpinningLocker(SpinningLocker const&) = delete;
    SpinningLocker& operator=(SpinningLocker const&) = delete;

    void unlock()
    {
        if (_locked) {
            _mutex->unlock();
            _locked = false;
        }
    }

    // Takes the mutex: spinAttempts tries with a pause between them that doubles up to maxPause
    // pause instructions, then the blocking lock. Bounded, so that a holder that was preempted
    // costs a spinning thread some microseconds at most before it sleeps.
    static void lock(Mutex& mutex)
    {
        int pause = 1;
        for (int attempt = 0; attempt < spinAttempts; ++attempt) {
            if (mutex.tryLock())
                return;
            for (int i = 0; i < pause; ++i)
                cpuRelax();
            if (pause < maxPause)
                pause *= 2;
        }
        mutex.lock();
    }

private:
    static void cpuRelax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
        asm volatile("yield");
#endif
    }

    static int const spinAttempts = 40;
    static int const maxPause = 16;

    Mutex* _mutex;
    bool _locked = false;
};
