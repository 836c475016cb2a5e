// The pictures of a product on the register: the photo of the row from a
// file or the clipboard, kept compressed (an older bitmap still shown), the picture file it names, a capture written to
// the picture folder, the viewer, and the restaurant's food picture.
#include "product_fixture.h"
#include "comms/comms_api.h"
#include "stock/product/pictures.h"
#include "shell/routines/storedpictures.h"
#include "stock/product/screen/estoquecadastro.h"
#include "platform/ui/filedialog.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

namespace product_test {

using namespace Qt::StringLiterals;
using stock::internal::TEstoqueCadastro;

TEST(PictureFiles, ACaptureIsNamedByCompanyAndCodeInItsFolder)
{
    using stock::internal::capturePath;
    EXPECT_EQ(capturePath(u"/srv/fotos/"_s, u"/opt/zivara"_s, u"LOJA"_s, u"00123"_s), u"/srv/fotos/LOJA00123.bmp"_s);
    EXPECT_EQ(capturePath(u"/srv/fotos"_s, u"/opt/zivara"_s, u"LOJA"_s, u"00123"_s), u"/srv/fotos/LOJA00123.bmp"_s);
    EXPECT_EQ(capturePath(u"  "_s, u"/opt/zivara"_s, u"LOJA"_s, u"7"_s), u"/opt/zivara/foto/LOJA7.bmp"_s);
}

class Pictures : public ProductTest {
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        hub().ListaDireitos = {u"estalterarestoque"_s, u"estincluirestoque"_s, u"vercustos"_s};
        ui::FileDialogScript::clear();
        {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from configgr limit 0"_s, false));
        }
        if (value(u"select count(*) from configgr"_s) == u"0"_s)
            exec(u"insert into configgr (CaminhoFotoEstoque) values (null)"_s);
        exec(u"update configgr set CaminhoFotoEstoque="_s + db::quote(dir.path() + u"/fotos/"_s));
        product(u"LOJA"_s, u"00123"_s, u"PARAFUSO"_s, u"imfast=3,atualizado='2020-01-01'"_s);
    }
    void TearDown() override
    {
        ui::FileDialogScript::clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProductTest::TearDown();
    }
    QString picture(const QString& name, const char* format, QColor colour = Qt::red)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.path() + u'/' + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // The stored photo's first bytes ("FFD8": a JPEG) and the file named.
    static QString stored() { return value(u"select concat(hex(left(coalesce(fotoproduto,''),2)),'|',coalesce(localfotoproduto,'')) from estoque"_s); }
    static QImage storedPhoto()
    {
        db::Query q(&hub().ZivaraRede);
        EXPECT_TRUE(q.open(u"select fotoproduto from estoque"_s));
        return QImage::fromData(q.field(0).asBytes());
    }
    static void click(TEstoqueCadastro& s, const QString& name) { s.findChild<QAbstractButton*>(name)->click(); }
    static void openPhotoTab(TEstoqueCadastro& s)
    {
        s.prepare();
        s.show();
        s.Pagina->setCurrentWidget(s.findChild<QWidget*>(u"PgAdicional"_s));
        ASSERT_EQ(s.activeTab(), u"3 - Foto"_s);
    }
    // A short name: the product's picture folder is kept in a column of 40.
    QTemporaryDir dir{QDir::tempPath() + u"/f-XXXXXX"_s};
};

TEST_F(Pictures, AFileEndsInTheRowCompressedByWhatItHoldsAndLocalizarStoresOnlyItsPath)
{
    const QString jpeg = picture(u"foto.jpg"_s, "JPG");
    const QString bmp = picture(u"x.bmp"_s, "BMP", Qt::blue);
    const QString misnamed = picture(u"bitmap.jpg"_s, "BMP");
    TEstoqueCadastro s(hub());
    openPhotoTab(s);
    ui::FileDialogScript::queue(jpeg);
    click(s, u"CapturarFoto"_s);
    EXPECT_EQ(stored(), u"FFD8|"_s);
    EXPECT_FALSE(s.ImLogo->pixmap().isNull());

    // A bitmap with a lower-case extension is read as one, and kept as a JPEG.
    ui::FileDialogScript::queue(bmp);
    click(s, u"CapturarFoto"_s);
    EXPECT_EQ(stored(), u"FFD8|"_s);
    const auto blue = [](const QColor& c) { return c.blue() > 240 && c.red() < 16 && c.green() < 16; };
    EXPECT_TRUE(blue(storedPhoto().pixelColor(5, 5))) << qPrintable(storedPhoto().pixelColor(5, 5).name());
    // A bitmap named as a JPEG is read by what it holds: a bitmap.
    ui::FileDialogScript::queue(misnamed);
    click(s, u"CapturarFoto"_s);
    EXPECT_EQ(stored(), u"FFD8|"_s);
    const auto red = [](const QColor& c) { return c.red() > 240 && c.blue() < 16 && c.green() < 16; };
    EXPECT_TRUE(red(storedPhoto().pixelColor(5, 5))) << qPrintable(storedPhoto().pixelColor(5, 5).name());
    // A file that holds no picture is refused and nothing changes.
    const QString text = dir.path() + u"/nota.jpg"_s;
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nenhuma imagem aqui");
    }
    ui::FileDialogScript::queue(text);
    click(s, u"CapturarFoto"_s);
    EXPECT_TRUE(lastMessage().startsWith(u"ANA, não foi possível ler a Foto "_s)) << qPrintable(lastMessage());
    EXPECT_TRUE(red(storedPhoto().pixelColor(5, 5)));

    // "Localizar Imagens" keeps the photo and names the file; the preview
    // opens the viewer with the product's description.
    ui::FileDialogScript::queue(jpeg);
    click(s, u"ImLocalFoto"_s);
    EXPECT_EQ(stored(), u"FFD8|"_s + jpeg);
    EXPECT_EQ(s.DbLocalFoto->text(), jpeg);
    QString caption, viewerName;
    comms::registerScreens();
    testing_support::whenShown([&] {
        auto* viewer = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(viewer);
        caption = viewer->windowTitle();
        viewerName = viewer->objectName();
        testing_support::keepPicture(viewer, u"estoquefoto-visualizador.png"_s);
        viewer->reject();
    });
    click(s, u"ImFotoProduto"_s);
    EXPECT_EQ(caption, u"PARAFUSO"_s);
    EXPECT_EQ(viewerName, u"MktFilme"_s) << "the program's one picture viewer";
    testing_support::keepPicture(&s, u"estoquefoto.png"_s);

    // Delete in the path and "Apagar Foto" empty each its own.
    QTest::keyClick(s.DbLocalFoto, Qt::Key_Delete);
    EXPECT_EQ(stored(), u"FFD8|"_s);
    click(s, u"LimparImagem"_s);
    EXPECT_EQ(stored(), u"|"_s);
    // A dismissed dialog or a file gone changes nothing.
    click(s, u"CapturarFoto"_s);
    ui::FileDialogScript::queue(dir.path() + u"/sumiu.jpg"_s);
    click(s, u"ImLocalFoto"_s);
    EXPECT_EQ(stored(), u"|"_s);
    s.close();
}

TEST_F(Pictures, ACaptureIsWrittenToThePictureFolderAndOnlyThenNamedInTheRow)
{
    QImage green(20, 20, QImage::Format_RGB32);
    green.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(green);
    TEstoqueCadastro s(hub());
    openPhotoTab(s);
    click(s, u"AdicionarImagem"_s);
    EXPECT_EQ(stored(), u"FFD8|"_s);
    click(s, u"ImLocArq"_s);
    const QString path = dir.path() + u"/fotos/LOJA00123.bmp"_s;
    EXPECT_EQ(stored(), u"|"_s + path);
    EXPECT_EQ(QImage(path).pixelColor(3, 3), QColor(Qt::green));

    // A folder that cannot be written: said, and both columns stay.
    click(s, u"AdicionarImagem"_s);
    exec(u"update configgr set CaminhoFotoEstoque='/proc/zivara-sem-acesso/'"_s);
    click(s, u"ImLocArq"_s);
    EXPECT_EQ(lastMessage(), u"ANA, não foi possível gravar a Foto em /proc/zivara-sem-acesso/LOJA00123.bmp !!!"_s);
    EXPECT_EQ(stored(), u"FFD8|"_s + path);
    s.close();
}

// A camera's photo is kept as it came and shown; a large bitmap is kept
// scaled into what the server takes; a bitmap kept by an older version
// still shows.
TEST_F(Pictures, ACamerasPhotoIsKeptAndAnOlderBitmapStillShows)
{
    QImage camera(2048, 1536, QImage::Format_RGB32);
    for (int y = 0; y < camera.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(camera.scanLine(y));
        for (int x = 0; x < camera.width(); ++x)
            line[x] = qRgb(x * 255 / 2048, y * 255 / 1536, (x + y) % 256);
    }
    const QString jpeg = dir.path() + u"/camera.jpg"_s;
    ASSERT_TRUE(camera.save(jpeg, "JPG", 90));
    ASSERT_LT(QFile(jpeg).size(), shell::kStoredPictureBytes);
    // A bitmap of noise: neither as PNG nor as JPEG does it fit whole, so it
    // is kept only scaled down (a photo's worth of pixels, not a poster's).
    QImage noise(1600, 1200, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (seed >> 8);
        }
    }
    const QString bmp = dir.path() + u"/grande.bmp"_s;
    ASSERT_TRUE(noise.save(bmp, "BMP"));
    {
        QByteArray whole;
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(noise.save(&buffer, "JPG", 90));
        ASSERT_GT(whole.size(), shell::kStoredPictureBytes);
    }
    TEstoqueCadastro s(hub());
    openPhotoTab(s);
    ui::FileDialogScript::queue(jpeg);
    click(s, u"CapturarFoto"_s);
    EXPECT_EQ(value(u"select md5(fotoproduto) from estoque"_s),
              QString::fromLatin1(QCryptographicHash::hash([&] { QFile f(jpeg); f.open(QIODevice::ReadOnly); return f.readAll(); }(),
                                                           QCryptographicHash::Md5).toHex()));
    EXPECT_FALSE(s.ImLogo->pixmap().isNull());
    ui::FileDialogScript::queue(bmp);
    click(s, u"CapturarFoto"_s);
    EXPECT_LE(value(u"select length(fotoproduto) from estoque"_s).toLongLong(), shell::kStoredPictureBytes);
    // Scaled, and still 4:3 to the pixel (a side of the scaled size is
    // rounded down).
    const QSize kept = storedPhoto().size();
    EXPECT_LT(kept.width(), noise.width());
    EXPECT_LT(std::abs(kept.width() * 3 - kept.height() * 4), 4) << kept.width() << "x" << kept.height();

    QImage old(30, 20, QImage::Format_RGB32);
    old.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    old.save(&buffer, "BMP");
    exec(u"update estoque set fotoproduto=0x"_s + QString::fromLatin1(bytes.toHex()));
    s.Pagina->setCurrentIndex(0);
    s.Pagina->setCurrentWidget(s.findChild<QWidget*>(u"PgAdicional"_s));
    ASSERT_FALSE(s.ImLogo->pixmap().isNull());
    EXPECT_EQ(s.ImLogo->pixmap().toImage().pixelColor(3, 3), QColor(Qt::green));
    // A camera's picture is shown whole in the frame, not its corner.
    QImage wide(800, 600, QImage::Format_RGB32);
    wide.fill(Qt::green);
    for (int y = 500; y < 600; ++y)
        for (int x = 700; x < 800; ++x)
            wide.setPixel(x, y, qRgb(255, 0, 0));
    bytes.clear();
    QBuffer big(&bytes);
    big.open(QIODevice::WriteOnly);
    wide.save(&big, "PNG");
    exec(u"update estoque set fotoproduto=0x"_s + QString::fromLatin1(bytes.toHex()));
    s.Pagina->setCurrentIndex(0);
    s.Pagina->setCurrentWidget(s.findChild<QWidget*>(u"PgAdicional"_s));
    const QImage framed = s.ImLogo->pixmap().toImage();
    const QSize inside = s.ImLogo->contentsRect().size();
    EXPECT_TRUE(framed.width() <= inside.width() && framed.height() <= inside.height()) << framed.width() << "x" << framed.height();
    EXPECT_TRUE(framed.width() == inside.width() || framed.height() == inside.height());
    EXPECT_LT(std::abs(framed.width() * 3 - framed.height() * 4), 4) << framed.width() << "x" << framed.height();
    EXPECT_EQ(framed.pixelColor(framed.width() - 2, framed.height() - 2).red(), 255) << "its lower right corner shows";
    s.close();
}

// A PNG is a photo as a JPEG is, at a camera's size as at a thumbnail's,
// whatever it is named; a large one is kept whole when it fits.
TEST_F(Pictures, APngOfAnySizeIsStoredAndShown)
{
    TEstoqueCadastro s(hub());
    openPhotoTab(s);
    for (const QSize size : {QSize(4000, 3000), QSize(1600, 1200), QSize(400, 300)}) {
        // Red grows to the right, blue downwards; written once a size, then
        // given each name.
        QImage image(size, QImage::Format_RGB32);
        {
            QPainter paint(&image);
            QLinearGradient across(0, 0, size.width(), 0);
            across.setColorAt(0, QColor(0, 40, 0));
            across.setColorAt(1, QColor(255, 40, 0));
            paint.fillRect(image.rect(), across);
            QLinearGradient down(0, 0, 0, size.height());
            down.setColorAt(0, QColor(0, 0, 0));
            down.setColorAt(1, QColor(0, 0, 255));
            paint.setCompositionMode(QPainter::CompositionMode_Plus);
            paint.fillRect(image.rect(), down);
        }
        const QString written = dir.path() + u"/escrita.png"_s;
        QFile::remove(written);
        ASSERT_TRUE(image.save(written, "PNG"));
        for (const QString& name : {u"foto.png"_s, u"foto.PNG"_s, u"semnome"_s}) {
            SCOPED_TRACE(qPrintable(QString::number(size.width()) + u' ' + name));
            const QString path = dir.path() + u'/' + name;
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(written, path));
            exec(u"update estoque set fotoproduto=null"_s);
            ui::MessageBoxScript::clear();
            ui::FileDialogScript::queue(path);
            click(s, u"CapturarFoto"_s);
            EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));
            const QImage kept = storedPhoto();
            ASSERT_FALSE(kept.isNull());
            EXPECT_LE(value(u"select length(fotoproduto) from estoque"_s).toLongLong(), shell::kStoredPictureBytes);
            EXPECT_LT(std::abs(kept.width() * 3 - kept.height() * 4), 4) << kept.width() << "x" << kept.height();
            EXPECT_NEAR(kept.pixelColor(kept.width() - 2, 1).red(), 255, 8);
            ASSERT_FALSE(s.ImLogo->pixmap().isNull());
        }
    }
    s.close();
}

// The photo is the product's on the screen: saving a new product reloads the
// grid, and when the grid takes the focus again (as it does when a dialog
// closes) its cursor must stay on that product, and a photo taken then lands
// on it, not on the register's first row.
TEST_F(Pictures, APhotoTakenAfterSavingANewProductIsThatProducts)
{
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    s.DbgEstoque->setFocus();
    s.buttons.value(u"Incluir"_s)->click();
    ASSERT_TRUE(ui::runGuarded([&] {
        for (const auto& [field, text] : {std::pair{u"CODIGO"_s, u"00201"_s}, {u"DESCRICAO"_s, u"CAFE"_s},
                                          {u"UNIDADE"_s, u"UN"_s}, {u"PRECOVENDA"_s, u"12,35"_s}})
            s.module->setFieldText(field, text);
    }));
    s.buttons.value(u"Gravar"_s)->click();
    ASSERT_EQ(value(u"select count(*) from estoque"_s), u"2"_s) << qPrintable(messages().join(u'\n'));
    ASSERT_EQ(s.module->Estoque.textOf(u"CODIGO"_s), u"00201"_s);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(s.DbgEstoque->viewport(), &back);
    QApplication::sendEvent(s.DbgEstoque, &back);
    EXPECT_EQ(s.module->Estoque.textOf(u"CODIGO"_s), u"00201"_s);
    s.Pagina->setCurrentWidget(s.findChild<QWidget*>(u"PgAdicional"_s));
    ui::FileDialogScript::queue(picture(u"cafe.png"_s, "PNG"));
    click(s, u"CapturarFoto"_s);
    EXPECT_EQ(rows(u"select concat(codigo,' ',fotoproduto is not null) from estoque order by codigo"_s),
              (QStringList{u"00123 0"_s, u"00201 1"_s}));
    s.close();
}

TEST_F(Pictures, TheFoodPictureAsksBeforeItChangesAndStoresOnlyItsNumber)
{
    hub().setSetting(u"NomeModulo"_s, u"RUZAVIR"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    ASSERT_EQ(s.ImagemFast->count(), stock::internal::foodPictureCount());
    s.Pagina->setCurrentWidget(s.findChild<QWidget*>(u"PgRuzavir"_s));
    EXPECT_EQ(s.ImagemFastAtual->property("imagem").toInt(), 3);
    // The picture it has: nothing asked.
    s.ImagemFast->setFocus();
    s.ImagemFast->setCurrentRow(3);
    EXPECT_TRUE(messages().isEmpty());
    // Another: asked; "NAO" keeps it, "SIM" stores the number alone.
    answer(u"NAO"_s);
    QTest::keyClick(s.ImagemFast, Qt::Key_Right);
    EXPECT_EQ(messages(), QStringList{u"ANA, Deseja alterar a imagem do fast food deste produto ?"_s});
    EXPECT_EQ(value(u"select imfast from estoque"_s), u"3"_s);
    answer(u"SIM"_s);
    QTest::keyClick(s.ImagemFast, Qt::Key_Right);
    EXPECT_EQ(rows(u"select concat(imfast,' ',date(atualizado)) from estoque"_s), QStringList{u"5 2020-01-01"_s});
    EXPECT_EQ(s.module->Estoque.textOf(u"IMFAST"_s), u"5"_s);
    EXPECT_EQ(s.ImagemFastAtual->property("imagem").toInt(), 5);
    testing_support::keepPicture(&s, u"estoqueruzavir.png"_s);
    // "Limpar" with a description typed and not saved: the change is asked
    // about first ("NAO" drops it), and only the picture is written.
    s.module->Alterar(true);
    s.module->setFieldValue(u"DESCRICAO"_s, u"OUTRO NOME"_s);
    const QString before = value(u"select concat(descricao,' ',date(atualizado)) from estoque"_s);
    ui::MessageBoxScript::clear();
    answer(u"NAO"_s);
    click(s, u"BtLimparImagem"_s);
    EXPECT_EQ(messages().size(), 1) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(rows(u"select concat(imfast,' ',descricao,' ',date(atualizado)) from estoque"_s),
              QStringList{u"-1 "_s + before});
    EXPECT_EQ(s.ImagemFastAtual->property("imagem").toInt(), -1);
    s.close();
}

} // namespace product_test
