#pragma once

#include "app/model/MimeDataEntry.h"
#include "app/model/ModelDataProvider.h"

// A leaf holding a raw cell value and the display hint that turns it into text or a picture.
class VariantMimeDataEntry : public MimeDataEntry
{
    Q_OBJECT

public:
    VariantMimeDataEntry(QVariant const& value, ModelDataProvider::DisplayHint hint, QObject* parent = nullptr);

    QVariant const& value() const { return _value; }
    ModelDataProvider::DisplayHint displayHint() const { return _hint; }

    QVariant dataHelper(QString const& format, int depth) const override;
    void dataListHelper(QList<QVariant>& values, QString const& format) const override;
    QStringList formatsHelper(int depth) const override;

private:
    QVariant _value;
    ModelDataProvider::DisplayHint _hint;
};
