#include "app/model/CountedText.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>

namespace {

QHash<unsigned int, unsigned int> const& singularForms()
{
    static QHash<unsigned int, unsigned int> const forms{
        {0x02821899, 0x7e2c35c6},
        {0x36f65a2f, 0x90136fa0},
        {0xe1d99461, 0x6fc0ceb6},
        {0x163d0d79, 0x7fe35019},
        {0x301f55ee, 0x55f41260},
        {0x54db796d, 0x7b5ec49b},
        {0x26968e5e, 0x34962801},
        {0xbfc04bff, 0x634eb0d1},
        {0xbf621353, 0xff301dad},
        {0xc9fb5c98, 0x64cdfdcc},
        {0x5571210e, 0x2fc3e6e8},
        {0x14a5ba24, 0x19b5ff9e},
        {0x0854a4be, 0x74d411ea},
        {0x5450b26c, 0xff9f3604},
        {0x6bc3058a, 0xd4fe5bf1},
        {0x0dcbcbcd, 0x9ad2b15e},
        {0xc5c24c24, 0xa133c95b},
        {0x70679716, 0x5d5496de},
        {0xbb104dc1, 0x847634d3},
        {0xd64ae9ad, 0xdf1378af},
        {0x3742e478, 0x3d9bffc9},
        {0x1029544b, 0xf5f3ae2b},
        {0x8786021c, 0x07f78c76},
        {0x8aa613ec, 0x62bbf4e2},
        {0xc6917e28, 0x2612c903},
        // The covers of a search that are still to download, and those that could not be.
        {0x2d967874, 0x12311494},
        {0x7d435844, 0xde5e5e73},
        {0xecd1267c, 0x846e22e5},
        // The selected files whose tags are incomplete, before an add to a library.
        {0x9d9c8bdf, 0x3c61d0e7},
        // The summary of an add to a library: the files added, and those that went elsewhere or
        // stayed, by why.
        {0x87d9dfb0, 0x6b5fa59b},
        {0x053e1b8b, 0x74d8214e},
        {0x8fe7994c, 0x719b4699},
        {0xbabd8504, 0xed2026b1},
        {0x973c9072, 0x690f3cd3},
        {0xea5396c5, 0x6e549aba},
        {0x6c006ba0, 0xfef6fefc},
        {0xf5950022, 0x699c6d0c},
        {0x83e083d8, 0xc9153764},
        {0xd15d2f87, 0x045a6008},
        // The linked pictures of one folder that an add left out.
        {0x80bed928, 0xdfba55ab},
    };
    return forms;
}

// The texts with several counts. A combination a text has no form for keeps the text: its words
// do not depend on it, or it does not occur (no summary of a failed save counts none failed).
QList<CountedText::CountsForm> const& countsTable()
{
    static QList<CountedText::CountsForm> const forms{
        // Failed to load %1 out of %2 audio files: {failed, all}
        {0xaba815f2, 1, 0xf2af7ee2},
        {0xaba815f2, 2, 0x0a983002},
        {0xaba815f2, 3, 0x0a983002},
        // Failed to save %1 out of %2 audio files: {failed, all}
        {0x1d681f1f, 1, 0xfd03dd41},
        {0x1d681f1f, 2, 0x00f2bcdd},
        {0x1d681f1f, 3, 0x00f2bcdd},
        // ... and skipped %4 unchanged ones: {failed, all, skipped}
        {0x6f7652b5, 1, 0x8e05d805},
        {0x6f7652b5, 3, 0xa5a8ed27},
        {0x6f7652b5, 4, 0x6344093c},
        {0x6f7652b5, 5, 0x503ea9e0},
        {0x6f7652b5, 7, 0x23fb7e22},
        // Saved %1 audio files, skipped %2 unchanged ones: {saved, skipped}
        {0xc8a21172, 1, 0x32180cbc},
        {0xc8a21172, 2, 0xb23d9323},
        {0xc8a21172, 3, 0x1f9f28da},
        {0xa3ffde6d, 1, 0x4cd92b77},
        {0xa3ffde6d, 2, 0xc4793440},
        {0xa3ffde6d, 3, 0xe75df318},
        // Only %1 out of the selected %2 files will be updated: {updated, the others}
        {0x1986a176, 1, 0xabaa954e},
        {0x1986a176, 2, 0xf9906d8c},
        {0x1986a176, 3, 0x94a53a40},
        {0x71180ba0, 1, 0xb72d72d8},
        {0x71180ba0, 2, 0x2ec50208},
        {0x71180ba0, 3, 0xf294e1eb},
        // Added %1 of %2 audio files: {added, all}
        {0xeea73c53, 1, 0xbda6fb9d},
        // %2 files remain in %1 and %4 files in %3: {%2, %4}
        {0x2b8e63d1, 1, 0x09bf2af0},
        {0x2b8e63d1, 2, 0x66a0a437},
        {0x2b8e63d1, 3, 0x04dde9d5},
    };
    return forms;
}

} // namespace

unsigned int CountedText::id(unsigned int id, qlonglong count)
{
    return count == 1 ? singularForms().value(id, id) : id;
}

QList<QPair<unsigned int, unsigned int>> CountedText::forms()
{
    QList<QPair<unsigned int, unsigned int>> result;
    for (auto it = singularForms().cbegin(); it != singularForms().cend(); ++it)
        result.append({it.key(), it.value()});
    return result;
}

unsigned int CountedText::id(unsigned int id, std::initializer_list<qlonglong> counts)
{
    unsigned int ones = 0;
    unsigned int bit = 1;
    for (qlonglong const count : counts) {
        if (count == 1)
            ones |= bit;
        bit <<= 1;
    }
    for (CountsForm const& form : countsTable()) {
        if (form.id == id && form.ones == ones)
            return form.form;
    }
    return id;
}

QList<CountedText::CountsForm> CountedText::countsForms()
{
    return countsTable();
}
