// The pictures of the product register: the tab "3 - Foto" and the food
// pictures of the restaurant tab.
#include "stock/product/screen/estoquecadastro.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "stock/product/screen/productcaptions.h"
#include "shell/components/registerframe.h"
#include "stock/product/productrules.h"
#include "stock/labels/paineisetiqueta.h"
#include "stock/product/screen/kindcolours.h"
#include "stock/product/productfilter.h"
#include "stock/product/clone.h"
#include "stock/product/pictures.h"
#include "platform/ui/filedialog.h"
#include "platform/print/pages.h"
#include "printing/api/preview.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/cursor.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/print/systemprinters.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/storedpictures.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QGroupBox>
#include <QDir>
#include <QStyle>
#include <QVBoxLayout>

namespace stock::internal {

using namespace Qt::StringLiterals;
// Builds the photo controls and the food picture list, and writes what the user picks there. A
// photo is kept as bytes in FOTOPRODUTO, as a file path in LOCALFOTOPRODUTO, or both; the photo
// handlers all write through savePictures, which works on the product's key and then fills the tab
// again. loadPhotoTab has to run when another product is shown, since it sets photoRecno_, the key
// those handlers write to, and previewImage_, which the preview button tests. The food picture is
// only a number in imfast, written by a direct update and followed by a refresh of the list.
void TEstoqueCadastro::buildPictureTabs()
{
    // The page is looked up by name and must already exist with a grid layout, so this runs after
    // the register's pages are built. The same holds for PgRuzavir below.
    QWidget* photo = findChild<QWidget*>(u"PgAdicional"_s);
    auto* grid = static_cast<QGridLayout*>(photo->layout());
    ImLogo = ui::label(photo, u"ImLogo"_s, QString());
    ImLogo->setToolTip(u"Fotografia"_s);
    // loadPhotoTab fits the photo to the contents area of this fixed box, so a new size here
    // changes the scaling there as well.
    ImLogo->setFixedSize(218, 156);
    ImLogo->setFrameShape(QFrame::Box);
    ImLogo->setAlignment(Qt::AlignCenter);
    const auto pictureButton = [&](const char* name, const char* hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(photo);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(32, 32));
        // Without a focus policy a click leaves the keyboard focus in the field the user was in.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    ImLocalFoto = pictureButton("ImLocalFoto", "Localizar Imagens", QStyle::SP_DirOpenIcon);
    ImLocArq = pictureButton("ImLocArq", "Capturar Imagem da área de Transferência", QStyle::SP_DialogSaveButton);
    ImFotoProduto = pictureButton("ImFotoProduto", "", QStyle::SP_FileIcon);
    ImFotoProduto->setFixedSize(105, 91);
    // Leaves a margin of 2 pixels on each side of the preview: 105 less 101 across and 91 less 87
    // down.
    ImFotoProduto->setIconSize(QSize(101, 87));
    // Replaces the icon the helper gave, so the button is blank until loadPhotoTab finds a picture
    // to preview.
    ImFotoProduto->setIcon(QIcon());
    QPushButton* add = ui::button(photo, u"AdicionarImagem"_s, u"Capturar Foto de Área de Transferência / Câmera"_s, Qt::NoFocus);
    QPushButton* clear = ui::button(photo, u"LimparImagem"_s, u"Apagar Foto"_s, Qt::NoFocus);
    QPushButton* file = ui::button(photo, u"CapturarFoto"_s, u"Pegar Foto de Arquivo"_s, Qt::NoFocus);
    DbLocalFoto = ui::edit(photo, u"DbLocalFoto"_s);
    // The path is shown, not typed: it changes when loadPhotoTab reads it from the record.
    DbLocalFoto->setReadOnly(true);
    DbLocalFoto->installEventFilter(this);
    using namespace ui::layout;
    // The photo and its buttons, under them the picture file's place and its
    // preview: a page no wider than a 1024 display.
    auto* box = new QGridLayout;
    box->addWidget(ui::label(photo, u"LbImagemProduto"_s, u"Imagem Produto"_s), 0, 0);
    box->addWidget(ui::label(photo, u"LbLocalFoto"_s, u"Local onde está o arquivo da Foto do Produto"_s), 0, 1, 1, 3);
    box->addWidget(ImLogo, 1, 0, 4, 1);
    box->addWidget(DbLocalFoto, 1, 1, 1, 3);
    box->addWidget(add, 2, 1);
    box->addWidget(clear, 3, 1);
    box->addWidget(file, 4, 1);
    box->addWidget(ImFotoProduto, 2, 2, 3, 1);
    box->addWidget(ImLocalFoto, 2, 3);
    box->addWidget(ImLocArq, 3, 3);
    // Column 4 holds no widget and takes the spare width, which keeps the used columns 0 to 3
    // together on the left.
    box->setColumnStretch(4, 1);
    grid->addLayout(box, grid->rowCount(), 0, 1, 8);
    connect(add, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { AdicionarImagemClick(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { LimparImagemClick(); }); });
    // This button and ImLocalFoto share one handler: false stores the picture itself, true stores
    // only where the file is.
    connect(file, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { CapturarFotoClick(false); }); });
    connect(ImLocalFoto, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { CapturarFotoClick(true); }); });
    connect(ImLocArq, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { ImLocArqClick(); }); });
    connect(ImFotoProduto, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { ImFotoProdutoClick(); }); });

    // The restaurant's food picture.
    QWidget* food = findChild<QWidget*>(u"PgRuzavir"_s);
    auto* foodGrid = static_cast<QGridLayout*>(food->layout());
    auto* group = new QGroupBox(u" Imagem Fast Food "_s, food);
    group->setObjectName(u"GbImagemFast"_s);
    ImagemFast = new QListWidget(group);
    ImagemFast->setObjectName(u"ImagemFast"_s);
    ImagemFast->setViewMode(QListView::IconMode);
    ImagemFast->setIconSize(QSize(48, 48));
    ImagemFast->setMovement(QListView::Static);
    ImagemFast->setMinimumHeight(150);
    for (int i = 0; i < foodPictureCount(); ++i) {
        // The item's text is the picture's number, and ImagemFastSelectItem turns it back with
        // toInt(). It has to stay a bare number; the readable name goes in the tooltip.
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(foodPicture(i))), QString::number(i), ImagemFast);
        item->setToolTip(foodPictureName(i));
    }
    ImagemFastAtual = new QToolButton(group);
    ImagemFastAtual->setObjectName(u"ImagemFastAtual"_s);
    ImagemFastAtual->setText(u"Imagem Atual"_s);
    ImagemFastAtual->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ImagemFastAtual->setFocusPolicy(Qt::NoFocus);
    ImagemFastAtual->setIconSize(QSize(64, 64));
    ImagemFastAtual->setFixedSize(100, 96);
    QPushButton* none = ui::button(group, u"BtLimparImagem"_s, u"Limpar"_s, Qt::NoFocus);
    none->setToolTip(u"Limpar Imagem"_s);
    Row{ImagemFast, Column{ImagemFastAtual, none, Stretch{}}}.attachTo(group);
    foodGrid->addWidget(group, foodGrid->rowCount(), 0, 1, 8);
    // The signal also comes when code moves the selection, so showingRow_ holds it back while a
    // row is being shown. The item is null when the list loses its current one.
    connect(ImagemFast, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!showingRow_ && item)
            ui::runGuarded([this, item] { ImagemFastSelectItem(item); });
    });
    connect(none, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtLimparImagemClick(); }); });
}

namespace {
// The picture record of one product, read on its key.
bool openPictureRecord(shell::HubContext& hub, db::Query& pic, const QString& recno)
{
    // Closed before the key is tested, so a refused call does not leave another product's record
    // open for savePictures to find.
    pic.close();
    if (recno.isEmpty())
        return false;
    pic.setConnection(&hub.ZivaraRede);
    // True only if a row came back: a key whose product is gone opens an empty result and counts
    // as a failure.
    return hub.sql().OpenQueryRetrying(pic, hub.ZivaraRede,
                                       u"select recno,fotoproduto,localfotoproduto from estoque where recno="_s + db::quote(recno),
                                       false)
        && !pic.isEmpty();
}
} // namespace

// Shows the stored photo, the path and the preview of the file it names. If the record cannot be
// opened, bytes and path stay empty, and the previous product's pictures are cleared from the tab.
void TEstoqueCadastro::loadPhotoTab()
{
    db::Query& pic = module->EstoqueImagem;
    // The photo handlers write to this key rather than to wherever the register's cursor stands
    // later.
    photoRecno_ = module->Estoque.textOf(u"RECNO"_s);
    QByteArray bitmap;
    QString path;
    if (openPictureRecord(hub_, pic, photoRecno_)) {
        bitmap = pic.fieldByName(u"FOTOPRODUTO"_s).asBytes();
        path = pic.textOf(u"LOCALFOTOPRODUTO"_s);
    }
    // Stays a null image when the column is empty or its bytes are in no format Qt can read.
    QImage logo;
    if (!bitmap.isEmpty())
        logo.loadFromData(bitmap);
    ImLogo->setPixmap(shell::framedPicture(logo, ImLogo->contentsRect().size()));
    DbLocalFoto->setText(path);
    // A file that cannot be read leaves the preview empty.
    previewImage_ = path.isEmpty() ? QImage() : QImage(path);
    // The icon is a fitted copy. previewImage_ itself is kept because ImFotoProdutoClick tests it
    // to know whether there is a picture to open.
    ImFotoProduto->setIcon(previewImage_.isNull() ? QIcon() : QIcon(shell::framedPicture(previewImage_, ImFotoProduto->iconSize())));
}

// A null pointer leaves its column untouched, while a pointer to an empty array clears the photo.
// LimparImagemClick passes an empty array and no path, so the photo goes and the path stays. The
// result is true only once the record is posted.
bool TEstoqueCadastro::savePictures(const QString& recno, const QByteArray* bitmap, const QString* path)
{
    // Written on the product's key: whatever the register's cursor did while
    // a dialog was open, the pictures go to the product they were taken for.
    db::Query& pic = module->EstoqueImagem;
    // The open record is used again when it already holds this key; otherwise the product is read
    // by its key. If that finds no row, nothing is written.
    if (!(pic.isOpen() && !pic.isEmpty() && pic.textOf(u"RECNO"_s) == recno) && !openPictureRecord(hub_, pic, recno))
        return false;
    try {
        pic.edit();
        if (bitmap) {
            if (bitmap->isEmpty())
                pic.fieldByName(u"FOTOPRODUTO"_s).setNull();
            else
                pic.fieldByName(u"FOTOPRODUTO"_s).setAsBytes(*bitmap);
        }
        if (path)
            pic.fieldByName(u"LOCALFOTOPRODUTO"_s).setAsString(*path);
        pic.post();
    } catch (const db::Error& e) {
        // Drops the unfinished edit, so the shared record is not left with values that were never
        // stored.
        pic.cancel();
        ui::ShowMessageBox(nick() + u", a Foto não foi gravada: "_s + QString::fromStdString(e.what()), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        return false;
    }
    // Reads the tab from the register's current row. If the cursor moved while a dialog was open,
    // the picture went to recno, but the tab shows the product now in focus.
    loadPhotoTab();
    return true;
}

void TEstoqueCadastro::CapturarFotoClick(bool fromLocalizar)
{
    // Copied before the dialog opens, because loadPhotoTab may set photoRecno_ to another product
    // while it is up.
    const QString recno = photoRecno_;
    const QString file = ui::OpenFileName(this, QString::fromLatin1(shell::kPictureFileFilter), QString());
    // Cancelling gives an empty name; that and a name without a file both end the click without a
    // message.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (fromLocalizar) {
        savePictures(recno, nullptr, &file);
        return;
    }
    QString error;
    const QByteArray bitmap = photoOfPictureFile(file, &error);
    // An empty result means the file could not be turned into a photo. It must not reach
    // savePictures, where an empty array erases the stored one.
    if (bitmap.isEmpty()) {
        ui::ShowMessageBox(nick() + u", não foi possível ler a Foto "_s + file + u": "_s + error, u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        return;
    }
    savePictures(recno, &bitmap, nullptr);
}

void TEstoqueCadastro::AdicionarImagemClick()
{
    const QImage image = QGuiApplication::clipboard()->image();
    // A clipboard without a picture gives a null image, and the stored photo is kept.
    if (image.isNull())
        return;
    const QByteArray bitmap = shell::storedPicture(image);
    savePictures(photoRecno_, &bitmap, nullptr);
}

void TEstoqueCadastro::LimparImagemClick()
{
    // The empty array asks for the column to be cleared; a null pointer in its place would change
    // nothing.
    const QByteArray none;
    savePictures(photoRecno_, &none, nullptr);
}

// Writes the clipboard picture to a file and points the product at it. The order matters: the row
// is changed only after the file has been saved.
void TEstoqueCadastro::ImLocArqClick()
{
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return;
    const QString recno = photoRecno_;
    const db::Query& q = module->Estoque;
    const QString folder = hub_.sql().SelectTextNetwork(u"select CaminhoFotoEstoque from configgr"_s);
    const QString path = capturePath(folder, hub_.programFolder(), q.textOf(u"EMPRESA"_s), q.textOf(u"CODIGO"_s));
    // QImage::save does not create folders, so the path is made first. If that fails, the save
    // fails too and is reported below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "BMP")) {
        // Both pictures stay as they were: the row never names a file that
        // was not written.
        ui::ShowMessageBox(nick() + u", não foi possível gravar a Foto em "_s + path + u" !!!"_s, u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        return;
    }
    // The picture now lives in the file, so the stored bytes are cleared in the same post that
    // sets the path.
    const QByteArray none;
    savePictures(recno, &none, &path);
}

void TEstoqueCadastro::ImFotoProdutoClick()
{
    if (previewImage_.isNull())
        return;
    // The program's one picture viewer.
    shell::Screens::open(hub_, QString(comms::screens::DisplayFoto), {DbLocalFoto->text(), module->Estoque.textOf(u"DESCRICAO"_s)}, this);
}

void TEstoqueCadastro::ColocaImagem(int number)
{
    const QImage picture = foodPicture(number);
    ImagemFastAtual->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    // The property records the number being shown, or -1 for a number that has no picture.
    ImagemFastAtual->setProperty("imagem", picture.isNull() ? -1 : number);
}

void TEstoqueCadastro::ImagemFastSelectItem(QListWidgetItem* item)
{
    db::Query& q = module->Estoque;
    if (!q.isOpen() || !q.currentRow() || q.textOf(u"RECNO"_s).isEmpty())
        return;
    // The list is read again after the picture is written: a pending change
    // is saved or dropped first.
    if (!settleEdit(true))
        return;
    const int number = item->text().toInt();
    // The empty test is needed because toInt() makes 0 of an empty text: a product without a
    // picture would seem to have picture 0 already, and choosing that one would do nothing.
    const QString current = q.textOf(u"IMFAST"_s);
    if (!current.isEmpty() && current.toInt() == number)
        return;
    // The product asked about, on its key, whatever the question's window did.
    const QString recno = q.textOf(u"RECNO"_s);
    if (!shell::askYes(u", Deseja alterar a imagem do fast food deste produto ?"_s))
        return;
    writeFoodPicture(recno, number);
}

void TEstoqueCadastro::writeFoodPicture(const QString& recno, int number)
{
    // Only the picture's number is written: no question, no checks and
    // nothing carried to other tables.
    if (!hub_.ZivaraRede.execute(u"update estoque set imfast="_s + QString::number(number) + u" where recno="_s + db::quote(recno))
             .ok) {
        ui::ShowMessageBox(nick() + u", a Imagem não foi gravada: "_s + hub_.ZivaraRede.lastErrorText(), u"Atenção"_s, u"OK"_s,
                           0, ui::clRed);
        // Leaves before the refresh, so the list and the button keep the old picture when the
        // update fails.
        return;
    }
    refreshList();
    ColocaImagem(number);
}

void TEstoqueCadastro::BtLimparImagemClick()
{
    db::Query& q = module->Estoque;
    if (!q.isOpen() || !q.currentRow() || q.textOf(u"RECNO"_s).isEmpty())
        return;
    // As the picture list: a pending change is saved or dropped first, then
    // only the picture of the product on its key is cleared.
    if (!settleEdit(true))
        return;
    // Stores -1, the same mark ColocaImagem uses for no picture. The key is read after settleEdit,
    // once the pending change is out of the way.
    writeFoodPicture(q.textOf(u"RECNO"_s), -1);
}

} // namespace stock::internal
