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
        {0xaba815f2, 0x0a983002},
        {0x1d681f1f, 0x00f2bcdd},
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
        {0xd64ae9ad, 0xdf1378af},
        {0x3742e478, 0x3d9bffc9},
        {0x1029544b, 0xf5f3ae2b},
        {0x8786021c, 0x07f78c76},
        {0x8aa613ec, 0x62bbf4e2},
        {0xc6917e28, 0x2612c903},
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
