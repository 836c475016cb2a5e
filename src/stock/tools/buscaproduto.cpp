/*
 * Looks up a product's price from a scanned or typed code in a full-screen window. The constructor
 * builds the widgets, and showEvent places them on the screen and starts the clearing timer.
 * eventFilter turns Enter in Escolha into a call of Procurar, which queries `estoque` and `grupo`
 * and writes the result straight into the labels, so no product is kept between searches.
 * clearPrice serves both an unsuccessful search and LimpezaTimer. The exit word and the logo click
 * both go through close().
 */
#include "stock/tools/buscaproduto.h"
#include "shell/routines/storedpictures.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The timer repeats and Procurar does not restart it, so a price found 140 seconds after the start
// is cleared 10 seconds later.
constexpr int kClearingMs = 150000;

// Gives a null pixmap for an empty path, a missing file or one that cannot be loaded, and the
// constructor tests for that. Scaling keeps the proportions: 200x100 at height 90 becomes 180x90.
QPixmap pictureOf(const QString& path, int height)
{
    QPixmap p;
    if (!path.isEmpty() && QFile::exists(path))
        p.load(path);
    return p.isNull() ? p : p.scaledToHeight(height, Qt::SmoothTransformation);
}

} // namespace

TBuscaProduto::TBuscaProduto(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), hub_(hub)
{
    setObjectName(u"BuscaProduto"_s);
    // The window is deleted by closing, so its pointer must not be used once exec has returned.
    setAttribute(Qt::WA_DeleteOnClose);
    setEnterAsTab(false);
    // TempoFilme may be null. It is stopped while this window is up, and closeEvent calls
    // restartIdleTimer on the same clock.
    if (hub_.clock().TempoFilme)
        hub_.clock().TempoFilme->stop();
    setStyleSheet(u"#BuscaProduto { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0b3d6b, stop:1 #4f8fc0); }"_s);

    ImagemZivara = ui::label(this, u"ImagemZivara"_s);
    ImagemZivara->setToolTip(u"Click aqui para Sair"_s);
    const QPixmap program = pictureOf(hub_.inProgramFolder(u"bmp/zivara.bmp"_s), 90);
    if (program.isNull()) {
        ImagemZivara->setText(u"Zivara"_s);
        ImagemZivara->setStyleSheet(u"color: white; font-size: 30pt; font-weight: bold;"_s);
    } else
        ImagemZivara->setPixmap(program);
    // The size must be settled here, because LogoEmpresa copies it below.
    ImagemZivara->adjustSize();
    ImagemZivara->resize(ImagemZivara->size() + QSize(5, 5));
    ImagemZivara->move(20, 20);
    ImagemZivara->installEventFilter(this);

    LogoEmpresa = ui::label(this, u"LogoEmpresa"_s);
    LogoEmpresa->setPixmap(pictureOf(shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa), 90));
    LogoEmpresa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LogoEmpresa->resize(ImagemZivara->size());

    auto* panel = ui::panel(this, u"PnCentral"_s);
    // The style sheet selector below and findChild in showEvent both use this name, so the three
    // must change together.
    panel->setObjectName(u"PnCentral"_s);
    panel->setStyleSheet(u"#PnCentral { background: white; border: 2px solid #0b3d6b; border-radius: 8px; }"_s);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(24, 16, 24, 16);
    QLabel* heading = ui::label(panel, u"LbPasse"_s, u"Passe o Código de Barras no Leitor"_s);
    heading->setStyleSheet(u"font-size: 20pt; font-weight: bold; color: #0b3d6b;"_s);
    heading->setAlignment(Qt::AlignCenter);
    v->addWidget(heading);
    Escolha = ui::edit(panel, u"Escolha"_s);
    QFont big = Escolha->font();
    big.setPointSize(28);
    big.setBold(true);
    Escolha->setFont(big);
    Escolha->installEventFilter(this);
    // textEdited fires for the user's edits and not for setText, so the rewrite does not call this
    // handler again. setText moves the cursor to the end, hence the saved position.
    connect(Escolha, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int at = Escolha->cursorPosition();
            Escolha->setText(text.toUpper());
            Escolha->setCursorPosition(at);
        }
    });
    v->addWidget(Escolha);
    auto* middle = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    QLabel* caption = ui::label(panel, u"LbDescricao"_s, u"Descricao:"_s);
    caption->setStyleSheet(u"font-size: 14pt; color: #0b3d6b;"_s);
    texts->addWidget(caption);
    Descricao = ui::label(panel, u"Descricao"_s);
    Descricao->setWordWrap(true);
    Descricao->setStyleSheet(u"font-size: 22pt; font-weight: bold;"_s);
    Descricao->setMinimumHeight(90);
    texts->addWidget(Descricao);
    texts->addStretch(1);
    middle->addLayout(texts, 1);
    Figura = ui::label(panel, u"Figura"_s);
    Figura->setFixedSize(180, 180);
    Figura->setAlignment(Qt::AlignCenter);
    // Stays hidden until Procurar has loaded a group picture. The fixed size above also sets the
    // size that picture is framed to.
    Figura->hide();
    middle->addWidget(Figura);
    v->addLayout(middle);
    auto* priceRow = new QHBoxLayout;
    LbPreco = ui::label(panel, u"LbPreco"_s, u" Preço:"_s);
    Preco = ui::label(panel, u"Preco"_s, QString());
    for (QLabel* l : {LbPreco, Preco})
        l->setStyleSheet(u"font-size: 26pt; font-weight: bold; color: black;"_s);
    Preco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    priceRow->addWidget(LbPreco, 1);
    priceRow->addWidget(Preco, 1);
    v->addLayout(priceRow);
    panel->setFixedSize(760, 430);

    Limpeza = new QTimer(this);
    Limpeza->setObjectName(u"Limpeza"_s);
    Limpeza->setInterval(kClearingMs);
    connect(Limpeza, &QTimer::timeout, this, [this] { ui::runGuarded([this] { LimpezaTimer(); }); });
    hub_.panels().TipoVideo(this);
}

TBuscaProduto::~TBuscaProduto() = default;

void TBuscaProduto::Mostrar(shell::HubContext& hub, QWidget* parent)
{
    auto* screen = new TBuscaProduto(hub, parent);
    screen->exec();
}

// Places what depends on the screen size. Children use the window's own coordinates, so only the
// area's width and height count: on 1920x1080 the 760x430 panel goes to x = (1920 - 760) / 2 = 580
// and y = (1080 + 150 - 430) / 2 = 400.
void TBuscaProduto::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    Limpeza->start();
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    setGeometry(area);
    auto* panel = findChild<QWidget*>(u"PnCentral"_s);
    // Centred across, and 75 below the centre.
    panel->move((area.width() - panel->width()) / 2, (area.height() + 150 - panel->height()) / 2);
    LogoEmpresa->move(area.width() - LogoEmpresa->width() - 20, ImagemZivara->y());
    Escolha->setFocus();
}

void TBuscaProduto::closeEvent(QCloseEvent* event)
{
    hub_.clock().restartIdleTimer();
    Limpeza->stop();
    ui::Screen::closeEvent(event);
}

// Receives the keys that the focused child leaves unhandled. eventFilter stops Escape earlier when
// Escolha has the focus, and this covers the rest of the window.
void TBuscaProduto::keyPressEvent(QKeyEvent* event)
{
    // Escape never closes the screen.
    if (event->key() == Qt::Key_Escape)
        return;
    ui::Screen::keyPressEvent(event);
}

bool TBuscaProduto::eventFilter(QObject* watched, QEvent* event)
{
    // A QLabel has no clicked signal, so the mouse release is caught here instead.
    if (watched == ImagemZivara && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    if (watched == Escolha && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape)
            return true;
        // Takes Enter from both the main keys and the keypad. Returning true ends the event here,
        // so neither the field nor the window acts on it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::runGuarded([this] { Procurar(); });
            return true;
        }
    }
    // Falls through to the base class without returning true, because the field still needs its
    // focus events to show the cursor.
    if (watched == Escolha && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Light cyan while in the field.
        Escolha->setStyleSheet(event->type() == QEvent::FocusIn ? u"background: rgb(170, 255, 255);"_s : QString());
    }
    return ui::Screen::eventFilter(watched, event);
}

// Leaves Descricao and Escolha alone; the callers clear those themselves.
void TBuscaProduto::clearPrice()
{
    LbPreco->clear();
    Preco->clear();
    Figura->clear();
    Figura->hide();
}

void TBuscaProduto::Procurar()
{
    const QString text = Escolha->text();
    // The field turns typed letters into capitals, so the exit word is compared in lower case.
    if (text.toLower() == u"zorvak"_s) {
        close();
        return;
    }
    // The code is matched against CodigoFornecedor within the workstation's company. isEmpty is
    // asked only after the query has opened, so a failed query and an unknown code both end as not
    // found.
    db::Query product(&hub_.ZivaraRede);
    const bool found = hub_.sql().OpenQueryRetrying(product, hub_.ZivaraRede,
                                                    u"select DESCRICAO,PRECOPROMOCAO,precovenda,GRUPO from estoque where Empresa="_s
                                                        + db::quote(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)) + u" and CodigoFornecedor="_s
                                                        + db::quote(text) + u" limit 1"_s,
                                                    false)
                       && !product.isEmpty();
    // The code was copied above, so the field can be emptied before any message appears and is
    // ready for the next reading.
    Escolha->clear();
    Escolha->setFocus();
    if (!found) {
        Descricao->clear();
        clearPrice();
        ui::ShowMessageBox(u"Produto não encontrado, tente outra vez ou fale com um de nossos Funcionarios !!!"_s, u"Atenção"_s,
                           u"OK"_s);
        return;
    }
    // Hides the previous product's picture. It comes back only if this product's group has one
    // that loads.
    Figura->hide();
    db::Query group(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(group, hub_.ZivaraRede,
                                     u"select jpeg from grupo where descricao="_s + db::quote(product.field(3).asString()) + u" limit 1"_s,
                                     false)
        && !group.isEmpty()) {
        QImage picture;
        if (picture.loadFromData(group.field(0).asBytes())) {
            Figura->setPixmap(shell::framedPicture(picture, Figura->contentsRect().size()));
            Figura->show();
        }
    }
    // A promotion price above zero wins: 9.90 against a sale price of 12.50 shows 9.90 in red,
    // while 0 against 12.50 shows 12.50 in black.
    const double promotion = shell::ParseFloatText(product.field(1).asString());
    const bool onPromotion = promotion > 0;
    const double price = onPromotion ? promotion : product.field(2).asFloat();
    QString symbol = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    if (symbol.isEmpty())
        symbol = u"R$"_s;
    // toInt gives 0 for text that is no number, so the flag tells a configured 0 from a missing
    // setting, which falls back to 2.
    bool ok = false;
    int decimals = shell::cfg::text(hub_.settings, shell::cfg::Decimais).toInt(&ok);
    if (!ok)
        decimals = 2;
    LbPreco->setText(onPromotion ? u" Preço de Promoção = "_s : u" Preço de Venda = "_s);
    Preco->setText(symbol + u" "_s + shell::FormatNumberText(price, decimals));
    // Set on each search, since the labels keep the red of an earlier promotion.
    const QString colour = onPromotion ? u"red"_s : u"black"_s;
    for (QLabel* l : {LbPreco, Preco})
        l->setStyleSheet(u"font-size: 26pt; font-weight: bold; color: "_s + colour + u";"_s);
    Descricao->setText(product.field(0).asString());
}

void TBuscaProduto::LimpezaTimer()
{
    Escolha->clear();
    Descricao->clear();
    clearPrice();
}

} // namespace stock::internal
