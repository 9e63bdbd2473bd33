/*
 * Translates between the stored locale name and the index of the combo box. No selection stands
 * for an empty setting, and the C locale is treated as empty in both directions. A change of index
 * is passed on as valueChanged, also when readSetting() causes it.
 */
#include "facetkit/widgets/LocaleSettingEditorWidget.h"

#include "basalkit/xml/Settings.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/LocaleComboBox.h"

#include <QtCore/QLocale>
#include <QtWidgets/QLayout>

LocaleSettingEditorWidget::LocaleSettingEditorWidget(QString const& key, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    comboBox = new LocaleComboBox();
    setLayout(LayoutUtil::wrapWidget(comboBox));
    connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SettingEditorWidget::valueChanged);
}

// QLocale falls back to C for a name it does not know, so this test also catches unreadable
// settings.
static bool isCLocale(QLocale const& locale)
{
    return locale == QLocale(QLocale::C, QLocale::AnyCountry);
}

void LocaleSettingEditorWidget::readSetting()
{
    QString const stored = Settings::stringValue(key(), 0);
    // Going through QLocale brings the stored spelling into the form of the item data: en_GB is
    // looked up as en-GB. A name that is not in the list gives -1 and clears the selection.
    QLocale const locale(stored);
    if (stored.trimmed().isEmpty() || isCLocale(locale))
        comboBox->setCurrentIndex(-1);
    else
        comboBox->setCurrentIndex(comboBox->findData(locale.bcp47Name(), Qt::UserRole));
}

void LocaleSettingEditorWidget::writeSetting() const
{
    int const index = comboBox->validatedIndex();
    QLocale const locale(index >= 0 ? comboBox->itemData(index).toString() : QString());
    Settings::setValue(key(), index < 0 || isCLocale(locale) ? QString() : locale.bcp47Name(), 0);
}
