#pragma once

#include "app/model/MimeDataEntry.h"

// A leaf holding one tag item, which it owns.
class TagItemMimeDataEntry : public MimeDataEntry
{
    Q_OBJECT

public:
    // Takes the item over.
    explicit TagItemMimeDataEntry(TagItem* item, QObject* parent = nullptr);

    TagItem const* tagItem() const { return _item; }

    QVariant dataHelper(QString const& format, int depth) const override;
    void dataListHelper(QList<QVariant>& values, QString const& format) const override;
    QStringList formatsHelper(int depth) const override;

private:
    TagItem* _item;
};
