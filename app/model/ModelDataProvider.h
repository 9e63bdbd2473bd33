#pragma once

#include "app/model/ModelDataType.h"
#include "quillkit/model/AudioAttributes.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QVariant>

class AudioFile;
class TagItem;

// The one place where cell values are made: the value of a data type for a file in three forms,
// by role. Qt::DisplayRole gives the display form (a text, or a picture for covers),
// Qt::UserRole the raw value, Qt::UserRole + 1 the comparable form (pictures as their bytes,
// partial dates as sortable text); other roles give no value. Nothing throws: whatever cannot be
// read gives no value (an invalid variant). Stateless but for the user interface locale.
class ModelDataProvider
{
public:
    ModelDataProvider() = delete;

    // How a raw value becomes its display form.
    enum DisplayHint : int {
        NoHint = 0,
        ByteSize = 1,
        Bitrate = 2,
        Duration = 3,
        SampleRate = 4,
        Rating = 5, // 0 to 1, shown as 1 to 5 stars
        Image = 6,
    };

    static int const comparableRole = Qt::UserRole + 1;
    // The side length covers are shown at in the table.
    static int const coverExtent = 32;

    static QVariant data(AudioFile const* file, ModelDataType const& type, int role);
    static QVariant data(TagItem const* item, int role);
    static QVariant data(QString const& path, FileAttributeType type, int role);
    static QVariant data(AudioAttributes const& attributes, AudioAttributeType type, int role);
    // Turns a raw value into the form of a role.
    static QVariant data(QVariant const& value, int role, DisplayHint hint);
    static DisplayHint displayHint(ModelDataType const& type);

    // The sample rate text: "44.1 kHz" in the user interface locale.
    static QString sampleRateText(int hertz);

    // The locale numbers are shown in where the user interface language decides (the program
    // sets it at start-up; the system locale until then).
    static QLocale uiLocale();
    static void setUiLocale(QLocale const& locale);

private:
    static constexpr unsigned int hertzId = 0x89bab9c4;
};
