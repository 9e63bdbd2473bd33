#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>

// Texts that name a count of things have a second form for a count of one ("1 audio file", not
// "1 audio files"): English and German use the singular for one only. The code names the form for
// any count; id() picks the one for the count. Both forms take the same arguments.
namespace CountedText {

// The id of the text's form for the count: the singular form's for one, where the text has one.
unsigned int id(unsigned int id, qlonglong count);

// Every text with a singular form: its id to the singular form's id.
QList<QPair<unsigned int, unsigned int>> forms();

} // namespace CountedText
