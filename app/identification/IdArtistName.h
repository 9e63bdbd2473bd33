#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

// One artist name, split into a part that may stand on either side of the rest (a leading
// article, or a first name behind a comma) and the rest, with the form it was written in.
class IdArtistName
{
public:
    IdArtistName(QString const& name = QString());

    // Splits the whole name into the three fields.
    void setName(QString const& name);
    // The straight form ("The Lanterns") or the inverted one ("Lanterns, The").
    QString name(bool inverted) const;
    // The comparison key: an article left out, the rest's letters and digits in lower case.
    QString indexName() const;
    // Replaces the floating part; a name without one is first searched for it.
    void setFloatingPart(QString const& text);
    // Replaces the fixed part; a name without a floating part is first split at it.
    void setFixedPart(QString const& text);

    // The name a variant holds; an empty name when it holds none.
    static IdArtistName fromVariant(QVariant const& value);

    friend bool operator==(IdArtistName const& a, IdArtistName const& b)
    {
        return a.commaForm == b.commaForm && a.floatingPart == b.floatingPart && a.fixedPart == b.fixedPart;
    }
    friend bool operator!=(IdArtistName const& a, IdArtistName const& b) { return !(a == b); }

    // Whether the name stands inverted: the fixed part, a comma, the floating part.
    bool commaForm = false;
    QString floatingPart;
    QString fixedPart;
};

Q_DECLARE_METATYPE(IdArtistName)
