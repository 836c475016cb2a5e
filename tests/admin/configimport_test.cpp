// The text-import layout editor and the company pages of the configuration
// screen: layouts stored by the page's own "&Salvar", refused positions,
// lengths and discard lists, and the backup time.
#include "configscreen.h"
#include "admin/config/importlayout.h"

namespace {

using namespace config_testing;
using namespace admin::internal;

TEST(ImportLayout, EntriesAndReading)
{
    EXPECT_EQ(LayoutEntry(QStringLiteral("Codigo"), 1, 13),
              QStringLiteral("(codigo)") + QString(19, u' ') + QStringLiteral("[Ini=001 Fim=013]"));
    // A name of 25 characters or more gets no blanks.
    const QString longName(26, u'x');
    EXPECT_EQ(LayoutEntry(longName, 12, 3), u'(' + longName + QStringLiteral(")[Ini=012 Fim=003]"));

    const QString layout = QStringLiteral("descartar[TOTAL, --]\r\n(cod)") + QString(22, u' ')
                           + QStringLiteral("[Ini=040 Fim=002]\r\n(codigo)[Ini=001 Fim=0x3]");
    int position = -1, length = -1;
    ASSERT_TRUE(LayoutField(layout, QStringLiteral("codigo"), position, length));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(length, 0);
    ASSERT_TRUE(LayoutField(layout, QStringLiteral("COD"), position, length));
    EXPECT_EQ(position, 40);
    EXPECT_FALSE(LayoutField(layout, QStringLiteral("nome"), position, length));
    EXPECT_EQ(LayoutDiscard(layout), QStringLiteral("TOTAL, --"));
}

class ConfigImport : public ConfigScreen {
protected:
    void SetUp() override
    {
        ConfigScreen::SetUp();
        exec(QStringLiteral("delete from migratxt"));
    }
    QListWidgetItem* entry(const QString& column) const
    {
        for (int i = 0; i < screen_->CkCampo->count(); ++i)
            if (screen_->CkCampo->item(i)->text().startsWith(u'(' + column + u')'))
                return screen_->CkCampo->item(i);
        return nullptr;
    }
    // The entry walked to by keys, ticked with Space when asked.
    void select(const QString& column, bool tick)
    {
        QListWidget* list = screen_->CkCampo;
        QListWidgetItem* target = entry(column);
        ASSERT_TRUE(target) << column.toStdString();
        list->setFocus();
        while (list->currentItem() != target)
            QTest::keyClick(list, list->row(list->currentItem()) < list->row(target) ? Qt::Key_Down : Qt::Key_Up);
        if (tick)
            QTest::keyClick(list, Qt::Key_Space);
    }
    void store(const QString& position, const QString& length)
    {
        type(screen_->EdPosicao, position);
        type(screen_->EdComprimento, length);
        ui::MessageBoxScript::clear();
        QTest::mouseClick(screen_->GravarImportacao, Qt::LeftButton);
    }
    static QString layout(const char* column)
    {
        return value(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from migratxt"));
    }
};

TEST_F(ConfigImport, ALayoutIsStoredByThePageSave)
{
    open();
    go(QStringLiteral("Importar TXT"));
    ASSERT_EQ(screen_->LxArquivo->currentItem()->text(), QStringLiteral("Cliente"));
    // A new target lists every column but recno, unticked, at zero.
    ASSERT_GT(screen_->CkCampo->count(), 5);
    EXPECT_FALSE(entry(QStringLiteral("recno")));
    for (int i = 0; i < screen_->CkCampo->count(); ++i) {
        EXPECT_EQ(screen_->CkCampo->item(i)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(screen_->CkCampo->item(i)->text().endsWith(QStringLiteral("[Ini=000 Fim=000]")));
    }

    select(QStringLiteral("codigo"), true);
    type(screen_->EdDescartar, QStringLiteral("TOTAL,--"));
    store(QStringLiteral("1"), QStringLiteral("13"));
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(layout("Cliente"), QStringLiteral("descartar[TOTAL,--]\r\n(codigo)") + QString(19, u' ')
                                     + QStringLiteral("[Ini=001 Fim=013]"));

    // Refusals store nothing.
    struct Case {
        const char* position;
        const char* length;
        const char* discard;
        const char* message;
    };
    const Case cases[] = {
        {"0", "5", "", "ANA, Posição do Campo tem que ser maior que zero !!!"},
        {"3", "0", "", "ANA, Comprimento do Campo tem que ser maior que zero !!!"},
        {"1000", "5", "", "ANA, Posição do Campo tem que ser no máximo 999 !!!"},
        {"3", "1000", "", "ANA, Comprimento do Campo tem que ser no máximo 999 !!!"},
        {"3", "5", "A]B", "ANA, Não use ] em Não importar linhas começadas por !!!"},
    };
    select(QStringLiteral("fantasia"), true);
    const QString before = layout("Cliente");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        type(screen_->EdDescartar, QString::fromUtf8(c.discard));
        store(QString::fromUtf8(c.position), QString::fromUtf8(c.length));
        EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(layout("Cliente"), before);
    }

    // Suppliers are listed from their table and stored in their column.
    screen_->LxArquivo->setFocus();
    QTest::keyClick(screen_->LxArquivo, Qt::Key_Down);
    QTest::keyClick(screen_->LxArquivo, Qt::Key_Down);
    ASSERT_EQ(screen_->LxArquivo->currentItem()->text(), QStringLiteral("Fornecedor"));
    select(QStringLiteral("fantasia"), true);
    store(QStringLiteral("20"), QStringLiteral("30"));
    EXPECT_EQ(layout("fornecedor"), QStringLiteral("(fantasia)") + QString(17, u' ') + QStringLiteral("[Ini=020 Fim=030]"));

    // Reopened, the stored layout shows ticked with its values.
    screen_->close();
    open();
    go(QStringLiteral("Importar TXT"));
    EXPECT_EQ(screen_->EdDescartar->text(), QStringLiteral("TOTAL,--"));
    ASSERT_TRUE(entry(QStringLiteral("codigo")));
    EXPECT_EQ(entry(QStringLiteral("codigo"))->checkState(), Qt::Checked);
    select(QStringLiteral("codigo"), false);
    EXPECT_EQ(screen_->EdPosicao->text(), QStringLiteral("001"));
    EXPECT_EQ(screen_->EdComprimento->text(), QStringLiteral("013"));
}

TEST_F(ConfigImport, BackupTime)
{
    open();
    go(QStringLiteral("Backup Programado"));
    QLineEdit* time = edit(QStringLiteral("backupprogramado"));
    for (const auto& [typed, stored] : {std::pair{"00:30", ""}, std::pair{"01:30", "01:30:00"}}) {
        SCOPED_TRACE(typed);
        type(time, QString::fromUtf8(typed));
        save();
        EXPECT_EQ(value(QStringLiteral("select backupprogramado from configgrl")), QString::fromUtf8(stored));
    }
    // Delete clears it at once.
    time->setFocus();
    QTest::keyClick(time, Qt::Key_Delete);
    EXPECT_EQ(time->text(), QString());
    EXPECT_EQ(value(QStringLiteral("select backupprogramado from configgrl")), QString());
}

} // namespace
