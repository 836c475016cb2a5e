// The picture pages of the configuration screen: the company logo and its
// files, "Del", the shortcut pictures and programs, and the contract
// preview.
#include "configscreen.h"
#include "admin/config/contractform.h"
#include "platform/ui/filedialog.h"
#include "printing/printing_api.h"
#include "shell/cfg.h"
#include "waitfor.h"
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

namespace {

using namespace config_testing;

class ConfigPictures : public ConfigScreen {
protected:
    QString picture(const char* format)
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir_.filePath(QStringLiteral("figura.") + QString::fromLatin1(format).toLower());
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    static QString file(const char* name) { return hub().inProgramFolder(QLatin1String(name)); }
    QPushButton* button(const char* name) const { return screen_->findChild<QPushButton*>(QLatin1String(name)); }
    QTemporaryDir dir_;
};

TEST_F(ConfigPictures, AJpegLogoIsStoredAsABitmapWithItsFilesAndDelRemovesIt)
{
    exec(QStringLiteral("update configgr set logomarca=null, logodefinida=''"));
    for (const char* f : {"bmp/logotipo.bmp", "bmp/logotipo.jpg"})
        QFile::remove(file(f));
    open();
    go(QStringLiteral("Logomarca"));
    ui::FileDialogScript::clear();
    ui::FileDialogScript::queue(picture("JPG"));
    QTest::mouseClick(button("LogoJPG"), Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("select concat(left(logomarca,2),'|',logodefinida) from configgr")),
              QStringLiteral("BM|S"));
    EXPECT_FALSE(QImage(file("bmp/logotipo.bmp")).isNull());
    EXPECT_FALSE(QImage(file("bmp/logotipo.jpg")).isNull());
    // The reports print it from now on.
    EXPECT_EQ(shell::cfg::text(hub().settings, shell::cfg::LogoEmpresa), file("bmp/logotipo.bmp"));
    EXPECT_FALSE(screen_->pictureOf(QStringLiteral("logomarca"))->icon().isNull());

    // "Del" acts on the logo page only.
    go(QStringLiteral("Vendas"));
    QTest::mouseClick(screen_->Del, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("select left(logomarca,2) from configgr")), QStringLiteral("BM"));
    go(QStringLiteral("Logomarca"));
    QTest::mouseClick(screen_->Del, Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("select coalesce(length(logomarca),0) from configgr")), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(file("bmp/logotipo.bmp")));
    EXPECT_FALSE(QFile::exists(file("bmp/logotipo.jpg")));
    EXPECT_TRUE(shell::cfg::text(hub().settings, shell::cfg::LogoEmpresa).isEmpty());

    // A file that is no picture is ignored.
    const QString junk = dir_.filePath(QStringLiteral("nada.jpg"));
    QFile bad(junk);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    ui::FileDialogScript::queue(junk);
    go(QStringLiteral("Timbrado"));
    QTest::mouseClick(button("Btsindicatologotop"), Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("select coalesce(length(sindicatologotop),0) from configgr")), QStringLiteral("0"));
}

TEST_F(ConfigPictures, ShortcutPicturesAndPrograms)
{
    exec(QStringLiteral("update configgrl set execbotao2=''"));
    QFile::remove(file("bmp/botao3.bmp"));
    // The system's double-click time made short: a click waits that long for
    // a second one, and the test's two clicks of a double click come without
    // a turn of the event loop between them.
    const int interval = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(60);
    const auto restore = qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
    open();
    go(QStringLiteral("Botões de Atalho"));
    const QList<QToolButton*> buttons = screen_->shortcutButtons();
    ASSERT_EQ(buttons.size(), 5);

    // A click chooses a picture; a double click on any row clears it.
    ui::FileDialogScript::clear();
    ui::FileDialogScript::queue(picture("BMP"));
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitFor([&] { return QFile::exists(file("bmp/botao3.bmp")); }));
    EXPECT_EQ(QImage(file("bmp/botao3.bmp")).size(), QSize(40, 20));
    for (int row : {0, 2}) {
        QTest::mouseDClick(buttons[row], Qt::LeftButton);
        const QString cleared = file(row == 0 ? "bmp/botao1.bmp" : "bmp/botao3.bmp");
        EXPECT_TRUE(QFile::exists(cleared));
        EXPECT_EQ(QFileInfo(cleared).size(), 0);
        EXPECT_TRUE(buttons[row]->icon().isNull());
    }
    // The double click chose no picture.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(QFileInfo(file("bmp/botao3.bmp")).size(), 0);

    const QString program = dir_.filePath(QStringLiteral("agenda.sh"));
    ui::FileDialogScript::queue(program);
    auto* path = screen_->findChild<QLineEdit*>(QStringLiteral("DbExecBotao2"));
    QTest::mouseDClick(path, Qt::LeftButton);
    EXPECT_EQ(path->text(), program);
    save();
    EXPECT_EQ(value(QStringLiteral("select execbotao2 from configgrl")), program);
}

TEST_F(ConfigPictures, ContractTextsAndPreview)
{
    exec(QStringLiteral("delete from cliente"));
    exec(QStringLiteral("insert into cliente (fantasia, nome) values ('MARIA', 'MARIA DA SILVA')"));
    exec(QStringLiteral("update configgr set contrato1tipocabecalho='2', modelocontrato1='Cláusula primeira', "
                        "modelocontrato3=''"));
    open();
    go(QStringLiteral("Tipos de Contrato"));
    auto* text = screen_->findChild<QTextEdit*>(QStringLiteral("DbModeloContrato1"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Cláusula primeira"));
    // Enter breaks the line of a contract text.
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("Segunda"));
    QTest::mouseClick(button("PreviewContrato1"), Qt::LeftButton);
    ASSERT_TRUE(screen_->ContratoGeral);
    EXPECT_EQ(screen_->ContratoGeral->header, 2);
    EXPECT_TRUE(screen_->ContratoGeral->body.contains(QStringLiteral("Segunda")));
    ASSERT_FALSE(screen_->ContratoGeral->customer.isEmpty());
    EXPECT_EQ(screen_->ContratoGeral->customer.first().second, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(printing::openPreviews().size(), 1);
    for (QDialog* d : printing::openPreviews())
        d->close();
    save();
    // Stored as rich text, read back the same.
    const QString stored = value(QStringLiteral("select modelocontrato1 from configgr"));
    EXPECT_TRUE(Qt::mightBeRichText(stored));
    EXPECT_EQ(value(QStringLiteral("select modelocontrato3 from configgr")), QString());
    screen_->close();
    open();
    go(QStringLiteral("Tipos de Contrato"));
    EXPECT_EQ(screen_->findChild<QTextEdit*>(QStringLiteral("DbModeloContrato1"))->toPlainText(),
              QStringLiteral("Cláusula primeira\nSegunda"));
}

} // namespace
