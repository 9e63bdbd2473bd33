#pragma once

#include <QtCore/QString>

// A Python script that prints the title of each file given as mutagen reads it (null when it
// finds none), as one JSON object by path.
inline QString const readTitles = QStringLiteral(R"(
import json, sys, mutagen
def title(path):
    f = mutagen.File(path)
    if f is None or f.tags is None:
        return None
    for key in ('title', 'Title', 'TIT2', '\xa9nam'):
        try:
            found = key in f.tags
        except ValueError: # not a valid key of this kind of tag
            found = False
        if found:
            value = f.tags[key]
            value = getattr(value, 'text', value)
            if isinstance(value, list):
                value = value[0]
            return str(value)
    return None
print(json.dumps({p: title(p) for p in sys.argv[1:]}))
)");
