#pragma once

#include <QtCore/QMap>

class MusicLibrary;

// The process-wide registry of the configured libraries by id: read from the settings on first
// use, read again after the settings were replaced, and the source of the ids of new libraries.
// MusicLibrary::libraryMap() answers its map.
class MusicLibraryRegistry
{
public:
    MusicLibraryRegistry() = delete;

    // Warning for a stored library of a type this program does not know.
    static constexpr unsigned int unsupportedTypeId = 0x62ab1031;
    // Warning for a second stored entry of an id: it is left out.
    static constexpr unsigned int duplicateIdId = 0x3d0b7e52;

    // The registry, filled from the settings on first use.
    static QMap<int, MusicLibrary*>& map();
    // Reads the registry from the settings again (after they were replaced by an import or a
    // reload): the libraries of the former registry are deleted.
    static void rebuild();
    // The id of a new library: above the stored next id, every stored id and every registered one.
    static int newId();

private:
    static void fill(QMap<int, MusicLibrary*>& map);
};
