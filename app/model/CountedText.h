#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>

#include <initializer_list>

// Texts that name a count of things have a second form for a count of one ("1 audio file", not
// "1 audio files"): English and German use the singular for one only. The code names the form for
// any count; id() picks the one for the count. Both forms take the same arguments.
namespace CountedText {

// The id of the text's form for the count: the singular form's for one, where the text has one.
unsigned int id(unsigned int id, qlonglong count);

// Every text with a singular form: its id to the singular form's id.
QList<QPair<unsigned int, unsigned int>> forms();

// For texts that name several counts ("Failed to save %1 out of %2 audio files"): the id of the
// form for the counts given, picked by which of them are one. The counts are those the words
// depend on, in the order the text's table names them; they need not be the text's arguments
// ("the other one" depends on the count of the others).
unsigned int id(unsigned int id, std::initializer_list<qlonglong> counts);

// A form of a text with several counts: the text, which counts are one (bit i for the i-th
// count), and the form's id.
struct CountsForm
{
    unsigned int id;
    unsigned int ones;
    unsigned int form;
};

// Every form of the texts with several counts.
QList<CountsForm> countsForms();

} // namespace CountedText
