// The picture pages of the configuration screen: the company logo (with its
// files in the bmp folder), the letterhead, loyalty-card, workshop and
// contract pictures, the clinic logo, the contract models with their
// preview, and the five shortcut buttons of the main menu. Pictures are
// decoded with Qt's image readers and kept as Windows bitmaps.
#include "admin/config/configuracao.h"
#include "admin/config/contractform.h"
#include "admin/config/dbcontrols.h"
#include "admin/config/pagelayout.h"
#include "platform/db/query.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/quietabort.h"
#include "printing/api/preview.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kJpegFilter =
    u"All (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"_s;
const QString kBmpFilter = u"Bmp|*.Bmp"_s;
const QString kProgramFilter = u"Executáveis (*.exe,*.com,*.bat)|*.exe;*.com;*.bat"_s;

// Encodes the picture in memory, in the form the picture columns hold. A null image gives an empty
// array, because nothing is written to the buffer.
QByteArray bitmapData(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return data;
}

// The picture as a bitmap file and as a JPEG copy beside it.
void writeBitmapAndJpeg(const QImage& image, const QString& bitmapPath)
{
    // Saving an image does not create missing folders, so the folder has to exist first.
    QDir().mkpath(QFileInfo(bitmapPath).absolutePath());
    image.save(bitmapPath, "BMP");
    // Only the last extension is replaced: bmp/logotipo.bmp gives bmp/logotipo.jpg. Quality 100 is
    // the least lossy JPEG setting.
    image.save(QFileInfo(bitmapPath).path() + u"/"_s + QFileInfo(bitmapPath).completeBaseName() + u".jpg"_s, "JPG",
               100);
}

QToolButton* pictureButton(QWidget* parent, const QString& name, const QSize& size)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIconSize(size);
    // The button is 8 pixels larger than its icon each way, so a 360 x 120 picture gets a button
    // of at least 368 x 128.
    b->setMinimumSize(size + QSize(8, 8));
    b->setAutoRaise(true);
    return b;
}

// The cast is unchecked: the page must already have a vertical box layout.
void addTo(QWidget* page, QWidget* w, int stretch = 0) { static_cast<QVBoxLayout*>(page->layout())->addWidget(w, stretch); }

} // namespace

// Builds the widgets and fills pictures_, contracts_, shortcutButtons_ and shortcutPrograms_,
// which the methods below read. It has to run before them and only once, since a second run would
// append to the lists again.
void TConfiguracaoGlobal::buildPicturePages()
{
    // Registers each picture button under its lower-case column name, the key that pictureOf and
    // showPictures use. Pages with a separate button for choosing pass false for clickable.
    const auto picture = [this](QWidget* parent, const QString& column, const QSize& size, bool clickable) {
        QToolButton* b = pictureButton(parent, u"Im"_s + column, size);
        pictures_.insert(column.toLower(), b);
        addTo(parent, b);
        if (clickable)
            connect(b, &QToolButton::clicked, this, ui::guarded([this, column] { LogoJPGClick(column); }));
        return b;
    };
    // Logomarca.
    {
        QWidget* w = page(u"PgLogomarca"_s);
        QWidget* listings = PageTab(w, u"Logo Listagens"_s);
        picture(listings, u"logomarca"_s, QSize(360, 120), false);
        auto* row = new QHBoxLayout;
        static_cast<QVBoxLayout*>(listings->layout())->addLayout(row);
        LogoJPG = new QPushButton(u"Logotipo Formato JPG"_s, listings);
        LogoJPG->setObjectName(u"LogoJPG"_s);
        LogoBMP = new QPushButton(u"Logotipo Formato BMP"_s, listings);
        LogoBMP->setObjectName(u"LogoBMP"_s);
        for (QPushButton* b : {LogoJPG, LogoBMP}) {
            b->setAutoDefault(false);
            row->addWidget(b);
        }
        row->addStretch();
        connect(LogoJPG, &QPushButton::clicked, this, ui::guarded([this] { LogoJPGClick(u"logomarca"_s); }));
        connect(LogoBMP, &QPushButton::clicked, this, ui::guarded([this] { LogoBMPClick(); }));
        QWidget* special = PageTab(w, u"Logo Especial"_s);
        LogoEspecial = new QLabel(special);
        LogoEspecial->setObjectName(u"LogoEspecial"_s);
        addTo(special, LogoEspecial, 1);
        // A tab widget keeps its pages in an inner stacked widget, so it is the page's grandparent
        // and not its parent. If the cast finds no tab widget, nothing is connected.
        if (auto* tabs = qobject_cast<QTabWidget*>(special->parentWidget()->parentWidget()))
            connect(tabs, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl4Change(); }));
    }
    // Timbrado.
    {
        QWidget* w = page(u"PgTimbrado"_s);
        const std::pair<const char*, const char*> parts[] = {
            {"sindicatologotop", "Imagem do Topo do Papel Timbrado ( 718 x 97 pixels )"},
            {"sindicatologobot", "Imagem do Rodapé do Papel Timbrado ( 718 x 97 pixels )"}};
        // The captions run parallel to the parts above, with i keeping the two in step, so both
        // arrays need the same order and length.
        const char* buttons[] = {"Escolher Logo JPG Topo", "Escolher Logo JPG Rodapé"};
        int i = 0;
        for (const auto& [column, label] : parts) {
            addTo(w, new QLabel(QString::fromUtf8(label), w));
            picture(w, QLatin1String(column), QSize(718, 97), false);
            auto* b = new QPushButton(QString::fromUtf8(buttons[i++]), w);
            b->setObjectName(u"Bt"_s + QLatin1String(column));
            b->setAutoDefault(false);
            addTo(w, b);
            // The handler runs long after the loop has ended, so it captures its own QString copy
            // of the column name.
            const QString c = QLatin1String(column);
            connect(b, &QPushButton::clicked, this, ui::guarded([this, c] { LogoJPGClick(c); }));
        }
    }
    // Cartão Fidelidade: the bill's top and foot.
    {
        QWidget* w = page(u"PgCartaoFidelidade"_s);
        QWidget* top = PageTab(w, u"Marketing Topo Fatura"_s);
        addTo(top, new QLabel(u"Tamanho ideal: 216 pixels de altura por 763 de largura"_s, top));
        // Shown at half the ideal size, so 763 x 216 becomes 382 x 108 after rounding.
        picture(top, u"fidelidadelogotop"_s, QSize(763, 216) / 2, true);
        QWidget* foot = PageTab(w, u"Marketing Rodapé Fatura"_s);
        addTo(foot, new QLabel(u"Tamanho ideal: 280 pixels de altura por 763 de largura"_s, foot));
        picture(foot, u"fidelidadelogobot"_s, QSize(763, 280) / 2, true);
    }
    // Oficina: the logo of the front-and-back service order.
    {
        QWidget* tab = PageTab(page(u"PgOficina"_s), u"Logomarca Ordem de Serviço Frente e Verso"_s);
        WorkshopLogoTab = tab;
        addTo(tab, new QLabel(u"Tamanho ideal: 65 pixels de altura por 743 de largura"_s, tab));
        picture(tab, u"logomarcaoficina"_s, QSize(743, 65), true);
    }
    // Clínica: the logo file, chosen by clicking it.
    connect(ImLogoDental, &QToolButton::clicked, this, ui::guarded([this] { ImagemClick(); }));
    // Tipos de Contrato.
    {
        QWidget* w = page(u"PgTiposdeContrato"_s);
        for (int n = 1; n <= 3; ++n) {
            const QString number = QString::number(n);
            QWidget* tab = PageTab(w, u"Modelo Contrato "_s + number);
            QFormLayout* f = PageForm(tab);
            boundEdit(f, u"Nome do Contrato"_s, &ConfigGr, u"contrato"_s + number + u"nome"_s);
            // Only the first contract has a header type to choose; PreviewContratoClick uses fixed
            // types for the other two.
            if (n == 1)
                boundList(f, u"Tipo Cabeçalho"_s, &ConfigGr, u"contrato1tipocabecalho"_s, {u"1"_s, u"2"_s});
            picture(tab, u"logocontrato"_s + number, QSize(378, 38), true);
            auto* body = new QHBoxLayout;
            static_cast<QVBoxLayout*>(tab->layout())->addLayout(body, 1);
            auto* side = new QLabel(u"C\nL\nÁ\nU\nS\nU\nL\nA"_s, tab);
            side->setAlignment(Qt::AlignCenter);
            body->addWidget(side);
            auto* text = new QTextEdit(tab);
            text->setObjectName(u"DbModeloContrato"_s + number);
            text->setAcceptRichText(true);
            controls_->bind(text, &ConfigGr, u"modelocontrato"_s + number);
            body->addWidget(text, 1);
            // The editors are added in tab order: the font button finds its editor by the current
            // tab's index, and the preview by n - 1.
            contracts_ << text;
            auto* buttons = new QHBoxLayout;
            static_cast<QVBoxLayout*>(tab->layout())->addLayout(buttons);
            auto* font = new QPushButton(u"Fonte"_s, tab);
            font->setObjectName(u"FonteContrato"_s + number);
            auto* preview = new QPushButton(u"Preview"_s, tab);
            preview->setObjectName(u"PreviewContrato"_s + number);
            preview->setToolTip(u"Previsualizar o Contrato"_s);
            for (QPushButton* b : {font, preview}) {
                b->setAutoDefault(false);
                buttons->addWidget(b);
            }
            buttons->addStretch();
            // The font handler gets no number, because it works on the tab in front; the preview
            // is told its contract number.
            connect(font, &QPushButton::clicked, this, ui::guarded([this] { FonteContrato1Click(); }));
            connect(preview, &QPushButton::clicked, this, ui::guarded([this, n] { PreviewContratoClick(n); }));
        }
    }
    // Botões de Atalho: five rows of picture, program and description.
    {
        QWidget* w = page(u"PgBotoesdeAtalho"_s);
        for (int n = 1; n <= 5; ++n) {
            const QString number = QString::number(n);
            auto* box = new QGroupBox(w);
            addTo(w, box);
            auto* row = new QHBoxLayout(box);
            // The object name is also the picture's file name: Botao1 is kept in bmp/botao1.bmp.
            // Renaming the button would cut it off from its stored picture.
            QToolButton* button = pictureButton(box, u"Botao"_s + number, QSize(48, 48));
            button->setToolTip(u"Duplo Click limpa Imagem"_s);
            row->addWidget(button);
            auto* fields = NewPageForm();
            row->addLayout(fields, 1);
            QWidget* parent = box;
            auto* program = new QLineEdit(parent);
            program->setObjectName(u"DbExecBotao"_s + number);
            program->setToolTip(u"Duplo Click para Ver Arquivos"_s);
            // The shortcut fields are bound to ConfigGrL, unlike the contract fields above, which
            // belong to ConfigGr.
            controls_->bind(program, &ConfigGrL, u"execbotao"_s + number);
            fields->addRow(caption(parent, u"Botão 1 - Execute Esse Programa"_s, &ConfigGrL), program);
            auto* hint = new QLineEdit(parent);
            hint->setObjectName(u"DbHintBotao"_s + number);
            controls_->bind(hint, &ConfigGrL, u"hintbotao"_s + number);
            fields->addRow(caption(parent, u"Descrição"_s, &ConfigGrL), hint);
            shortcutButtons_ << button;
            shortcutPrograms_ << program;
            // A click waits for a possible double click, which clears the
            // picture instead of choosing one.
            auto* wait = new QTimer(button);
            // One click must open the file dialog once, so the timer fires a single time. It is a
            // child of the button, which is how LimparBotar finds it to stop it.
            wait->setSingleShot(true);
            wait->setInterval(QApplication::doubleClickInterval());
            connect(wait, &QTimer::timeout, this, ui::guarded([this, button] { EscolheIcone(button); }));
            // The overload without arguments is picked so that the interval set above is used.
            // Starting a timer that is already running begins the wait again.
            connect(button, &QToolButton::clicked, wait, qOverload<>(&QTimer::start));
        }
    }
}

// The column may be given in any case. An unknown column gives a null pointer.
QToolButton* TConfiguracaoGlobal::pictureOf(const QString& column) const { return pictures_.value(column.toLower()); }

// Redraws from two sources: the logo and contract pictures come from ConfigGr's columns, the
// shortcut pictures from files in the bmp folder.
void TConfiguracaoGlobal::showPictures()
{
    for (auto it = pictures_.cbegin(); it != pictures_.cend(); ++it) {
        QPixmap image;
        // With no open row, no such column or unreadable data the image stays null, and the
        // button's icon is then cleared instead of keeping an old picture.
        if (ConfigGr.isOpen() && !ConfigGr.isEmpty() && ConfigGr.hasField(it.key()))
            image.loadFromData(ConfigGr.fieldByName(it.key()).asBytes());
        it.value()->setIcon(image.isNull() ? QIcon() : QIcon(image));
    }
    const QString folder = hub_.programFolder() + u"/bmp/"_s;
    for (QToolButton* button : std::as_const(shortcutButtons_)) {
        // Botao3 reads bmp/botao3.bmp. A missing file leaves the button's icon as it is, while an
        // empty file, as LimparBotar writes it, loads as a null picture and leaves the button
        // blank.
        const QString file = folder + button->objectName().toLower() + u".bmp"_s;
        if (QFile::exists(file))
            button->setIcon(QIcon(QPixmap(file)));
    }
}

void TConfiguracaoGlobal::picturePageShown(const QString& name)
{
    if (name == u"PgCliente"_s) {
        // The contract tabs carry the contract names.
        auto* tabs = page(u"PgTiposdeContrato"_s)->findChild<QTabWidget*>(u"PgTiposdeContratoAbas"_s);
        // The loop does not run when the tab widget is not found. Contract n sits on tab n - 1,
        // and an empty name leaves that tab's title unchanged.
        for (int n = 1; tabs && n <= 3; ++n) {
            const QString contract = networkValue(u"contrato"_s + QString::number(n) + u"nome"_s);
            if (!contract.isEmpty())
                tabs->setTabText(n - 1, u"Contrato "_s + contract);
        }
    } else if (name == u"PgLogomarca"_s) {
        PageControl4Change();
    }
}

// A file dialog can change the current folder of the whole process. The methods here that open one
// call this right afterwards, before they look at the result, so a cancelled dialog is covered
// too.
void TConfiguracaoGlobal::restoreFolder() const { QDir::setCurrent(hub_.programFolder()); }

// Returns a null image when the dialog is cancelled, the file does not exist or it cannot be
// decoded. The callers test for that before they change an icon or a file.
QImage TConfiguracaoGlobal::pickBitmap()
{
    // A file that cannot be read as a picture counts as none.
    const QString file = ui::OpenFileName(this, kBmpFilter, hub_.inProgramFolder(u"bmp"_s));
    restoreFolder();
    if (file.isEmpty() || !QFile::exists(file))
        return {};
    return QImage(file);
}

// Shared by the picture columns, with the column name telling which one is filled. Once the
// picture is stored, showPictures redraws the buttons from the row and not from the chosen file.
void TConfiguracaoGlobal::LogoJPGClick(const QString& column)
{
    controls_->commitAll(&ConfigGr);
    EditRow(ConfigGr);
    const QString file = ui::OpenFileName(this, kJpegFilter, hub_.programFolder());
    restoreFolder();
    if (!file.isEmpty() && QFile::exists(file)) {
        const QImage image(file);
        if (!image.isNull()) {
            // The column receives the decoded picture as a bitmap, whatever the format of the
            // file. An unreadable file never gets here, so the stored picture stays.
            ConfigGr.fieldByName(column).setAsBytes(bitmapData(image));
            ConfigGr.fieldByName(u"logodefinida"_s).setAsString(u"S"_s);
            ConfigGr.post();
        }
    }
    // The logo files follow the stored logo (also when nothing was chosen).
    if (column == u"logomarca"_s) {
        // The logo is read back from the row rather than taken from the chosen file, so the files
        // are also written again after a cancelled dialog. A row without a readable logo leaves
        // the existing files alone.
        QImage logo;
        if (ConfigGr.isOpen() && !ConfigGr.isEmpty())
            logo.loadFromData(ConfigGr.fieldByName(u"logomarca"_s).asBytes());
        if (!logo.isNull())
            writeBitmapAndJpeg(logo, hub_.inProgramFolder(u"bmp/logotipo.bmp"_s));
    }
    showPictures();
}

// Works the other way round from LogoJPGClick: the chosen picture goes to the two logo files
// first, and the column is then filled from the JPEG copy.
void TConfiguracaoGlobal::LogoBMPClick()
{
    const QString file = ui::OpenFileName(this, kBmpFilter, hub_.inProgramFolder(u"bmp"_s));
    restoreFolder();
    if (!file.isEmpty() && QFile::exists(file)) {
        const QImage image(file);
        if (!image.isNull()) {
            writeBitmapAndJpeg(image, hub_.inProgramFolder(u"bmp/logotipo.bmp"_s));
            // Reading the JPEG back gives the column the same pixels as logotipo.jpg, including
            // its compression losses. If the copy cannot be read, the chosen picture is stored
            // instead.
            const QImage jpeg(hub_.inProgramFolder(u"bmp/logotipo.jpg"_s));
            controls_->commitAll(&ConfigGr);
            EditRow(ConfigGr);
            ConfigGr.fieldByName(u"logomarca"_s).setAsBytes(bitmapData(jpeg.isNull() ? image : jpeg));
            ConfigGr.post();
        }
    }
    LoadGlyph(hub_.programFolder(), LogoBMP, u"naofumante.bmp"_s);
    showPictures();
}

// Deletes the listing logo, and only while its page is in front and ConfigGr is open; on other
// pages the call does nothing.
void TConfiguracaoGlobal::DelClick()
{
    if (PgConfig->currentWidget() != page(u"PgLogomarca"_s) || !ConfigGr.isOpen())
        return;
    controls_->commitAll(&ConfigGr);
    EditRow(ConfigGr);
    ConfigGr.fieldByName(u"logomarca"_s).setAsBytes(QByteArray());
    ConfigGr.post();
    // The files are copies of the column, so they have to go with it or they would still hold the
    // deleted logo. For a file that does not exist, remove just returns false.
    for (const char* file : {"bmp/logotipo.bmp", "bmp/logotipo.jpg"})
        QFile::remove(hub_.inProgramFolder(QLatin1String(file)));
    showPictures();
}

// Loads the special logo from the program folder each time a tab is changed or the logo page is
// shown, so a file replaced meanwhile is picked up. Without the file the label keeps what it
// shows.
void TConfiguracaoGlobal::PageControl4Change()
{
    const QString file = hub_.inProgramFolder(u"logoespecial.jpg"_s);
    if (QFile::exists(file))
        LogoEspecial->setPixmap(QPixmap(file));
}

// The clinic logo is kept only as a file here, with no column written. It is saved as a bitmap
// whatever format was read.
void TConfiguracaoGlobal::ImagemClick()
{
    const QImage image = pickBitmap();
    if (image.isNull())
        return;
    ImLogoDental->setIcon(QIcon(QPixmap::fromImage(image)));
    const QString target = hub_.inProgramFolder(u"Imagem/LogoDental.bmp"_s);
    QDir().mkpath(QFileInfo(target).absolutePath());
    image.save(target, "BMP");
}

void TConfiguracaoGlobal::FonteContrato1Click()
{
    auto* tabs = page(u"PgTiposdeContrato"_s)->findChild<QTabWidget*>(u"PgTiposdeContratoAbas"_s);
    // The current index is -1 when there are no tabs, and the upper check keeps it inside
    // contracts_.
    if (!tabs || tabs->currentIndex() < 0 || tabs->currentIndex() >= contracts_.size())
        return;
    QTextEdit* text = contracts_[tabs->currentIndex()];
    bool ok = false;
    // A cancelled dialog still returns a font, the one passed in, so only ok tells whether one was
    // chosen.
    const QFont font = QFontDialog::getFont(&ok, text->currentFont(), this);
    if (!ok)
        return;
    QTextCharFormat format;
    format.setFont(font);
    // Merging changes the font properties and keeps the rest, such as the text colour. The first
    // call covers the selected text; the second makes the font current for what is typed next.
    text->textCursor().mergeCharFormat(format);
    text->mergeCurrentCharFormat(format);
}

void TConfiguracaoGlobal::PreviewContratoClick(int n)
{
    controls_->commitAll(&ConfigGr);
    auto report = std::make_shared<TContratoGeral>();
    // A sample customer: the first one.
    db::Query customer(&hub_.ZivaraRede);
    // The preview opens even when the query fails or there are no customers, just without customer
    // values. Each column present is added under its upper-case name, so nome becomes NOME, and
    // absent columns are skipped.
    if (hub_.sql().OpenQueryRetrying(customer, hub_.ZivaraRede, u"select * from cliente limit 0,1"_s, false)
        && !customer.isEmpty())
        for (const char* column : {"nome", "fantasia", "endereco", "bairro", "cidade", "estado", "cep", "cgc", "ie"})
            if (customer.hasField(QLatin1String(column)))
                report->customer.append({QString::fromLatin1(column).toUpper(),
                                         customer.fieldByName(QLatin1String(column)).asString()});
    const QString number = QString::number(n);
    report->picture = ConfigGr.isOpen() && !ConfigGr.isEmpty()
                          ? ConfigGr.fieldByName(u"logocontrato"_s + number).asBytes()
                          : QByteArray();
    report->body = networkValue(u"modelocontrato"_s + number);
    // Contract 1 uses header 2 only when the stored type is exactly 2, and header 1 for any other
    // value, an empty one included. Contract 2 takes header 1 and contract 3 takes header 3.
    if (n == 1)
        report->header = networkValue(u"contrato1tipocabecalho"_s) == u"2"_s ? 2 : 1;
    else
        report->header = n == 2 ? 1 : 3;
    ContratoGeral = report;
    // value gives a null pointer for an index outside the list, where the index operator would not
    // be allowed.
    printing::ControleRetornoFoco = contracts_.value(n - 1);
    printing::PreVisualizaNovo(this, report, u"V"_s);
}

// Called by the button's timer once the double-click time has passed. A cancelled or unreadable
// choice keeps the present picture.
void TConfiguracaoGlobal::EscolheIcone(QToolButton* button)
{
    const QImage image = pickBitmap();
    if (image.isNull())
        return;
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    // The name has to match the one showPictures builds: Botao2 is saved as bmp/botao2.bmp. The
    // content is a bitmap even if the chosen file was in another format.
    image.save(hub_.inProgramFolder(u"bmp/"_s + button->objectName().toLower() + u".bmp"_s), "BMP");
}

void TConfiguracaoGlobal::LimparBotar(QToolButton* button)
{
    // A first click may have started the timer; left running, it would open the file dialog after
    // the picture was cleared.
    if (auto* wait = button->findChild<QTimer*>())
        wait->stop();
    button->setIcon(QIcon());
    // An empty picture file: the main menu then shows no picture.
    QFile empty(hub_.inProgramFolder(u"bmp/"_s + button->objectName().toLower() + u".bmp"_s));
    if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
        empty.close();
}

// Works for any bound program field, because controls_ tells which dataset and column the field
// belongs to.
void TConfiguracaoGlobal::EscolheExecutavel(QLineEdit* program)
{
    const QString file = ui::OpenFileName(this, kProgramFilter, hub_.programFolder());
    restoreFolder();
    if (file.isEmpty())
        return;
    db::Query* row = controls_->datasetOf(program);
    EditRow(*row);
    // The full path is stored, so it does not depend on the current folder. The row is changed but
    // not posted here, and reload then brings the new value into the field.
    row->fieldByName(controls_->columnOf(program)).setAsString(QFileInfo(file).absoluteFilePath());
    controls_->reload(program);
}

} // namespace admin::internal
