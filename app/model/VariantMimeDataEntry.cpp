/*
 * Offers one raw cell value as data for the clipboard or a drag, next to the form in which the
 * cell displays it. The display data decides which formats are listed: a picture brings the image
 * and URL formats, anything else brings text.
 */
#include "app/model/VariantMimeDataEntry.h"

#include "app/model/ExtMimeData.h"
#include "basalkit/image/CodedImage.h"

#include <QtGui/QImage>

VariantMimeDataEntry::VariantMimeDataEntry(QVariant const& value, ModelDataProvider::DisplayHint hint, QObject* parent)
    : MimeDataEntry(0, 0, parent)
    , _value(value)
    , _hint(hint)
{
}

QStringList VariantMimeDataEntry::formatsHelper(int) const
{
    QStringList formats;
    if (_value.isValid())
        formats.append(ExtMimeData::dataMimeType);
    // The type checked is that of the display data, as the hint may turn a raw value into a
    // picture. A raw URL that does not display as a picture gets no text format.
    if (ModelDataProvider::data(_value, Qt::DisplayRole, _hint).userType() == QMetaType::QImage)
        formats << ExtMimeData::imageMimeType << ExtMimeData::urlListMimeType;
    else if (_value.userType() != QMetaType::QUrl)
        formats.append(ExtMimeData::textMimeType);
    return formats;
}

QVariant VariantMimeDataEntry::dataHelper(QString const& format, int) const
{
    if (format == ExtMimeData::dataMimeType)
        return _value;
    // One call serves both formats, because the display data is itself the picture or the text.
    if (format == ExtMimeData::imageMimeType || format == ExtMimeData::textMimeType)
        return ModelDataProvider::data(_value, Qt::DisplayRole, _hint);
    if (format == ExtMimeData::urlListMimeType && _value.userType() == qMetaTypeId<CodedImage>()) {
        QUrl const url = imageToUrl(_value.value<CodedImage>());
        return url.isEmpty() ? QVariant() : QVariant(QVariantList{url});
    }
    return QVariant();
}

void VariantMimeDataEntry::dataListHelper(QList<QVariant>& values, QString const& format) const
{
    QVariant const value = dataHelper(format, 0);
    // An invalid value means that the format has nothing to give, so nothing is added.
    if (value.isValid())
        values.append(value);
}
