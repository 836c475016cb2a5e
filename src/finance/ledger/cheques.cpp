/*
 * Prints cheques from a per-bank layout and lets the user drag the printed fields to new places. A
 * layout is eight top/left pairs held in columns of the bank's row in `banco`, and everything here
 * goes through them by the numeric value of ChequeField, so the arrays must keep that order. The
 * editor shows one label per field, and a label's position inside the yellow panel is the stored
 * place itself, with no conversion. AssimilaBanco moves the labels to the stored places,
 * eventFilter moves them with the mouse, GravaBanco writes them back, and ImprimirClick saves
 * before it copies them into a form for printing.
 */
#include "finance/ledger/cheques.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

// Indexed by the value of ChequeField, so the order must follow the enum. The first line of words
// has the stem "ChequeExtenso" without a number, unlike its display name "Extenso1".
const char16_t* const kColumnStems[kChequeFields] = {u"ChequeValor", u"ChequeExtenso", u"ChequeExtenso2", u"ChequeNominal",
                                                      u"ChequeCidade", u"ChequeDia", u"ChequeMes", u"ChequeAno"};
// Object names of the editor's labels and the names written by dump, in the same enum order as the
// column stems.
const char16_t* const kNames[kChequeFields] = {u"Valor", u"Extenso1", u"Extenso2", u"Nominal",
                                               u"Cidade", u"Dia", u"Mes", u"Ano"};

// The cheque paper: 215.9 by 101.73 mm, 8 mm left margin.
constexpr double kChequeWidthMm = 215.9;
constexpr double kChequeHeightMm = 101.73;
// Becomes the page's left margin and is taken off the paper's width in pageFooterWidth.
constexpr double kChequeLeftMm = 8;
constexpr int kValorBox = 131;  // the amount is right-aligned in a box this wide

// Turns a loop index into a field, which holds because the enumerators count from 0 without gaps.
ChequeField fieldAt(int i) { return ChequeField(i); }

// Used for the printed page only. The editor's labels are drawn in Arial 9 bold for each field, so
// the text outside the two lines of words has another size on the screen than on paper.
QFont chequeFont(ChequeField f)
{
    report::mapDesignFonts();
    const bool words = f == ChequeField::Extenso1 || f == ChequeField::Extenso2;
    QFont font(words ? u"Arial"_s : u"MS Serif"_s);
    font.setPointSizeF(words ? 9 : 10);
    font.setBold(true);
    return font;
}

} // namespace

// Extenso1 with `top` true gives "ChequeExtensoTop"; Extenso2 with `top` false gives
// "ChequeExtenso2Left".
QString chequeColumn(ChequeField field, bool top)
{
    return QString::fromUtf16(kColumnStems[int(field)]) + (top ? u"Top"_s : u"Left"_s);
}

QString chequeFieldName(ChequeField field) { return QString::fromUtf16(kNames[int(field)]); }

ChequeLayout defaultChequeLayout()
{
    // Each pair is top first, then left: the amount sits 14 pixels down and 516 to the right.
    // City, day, month and year share the top 126, so they stand on one line.
    ChequeLayout l{};
    l[int(ChequeField::Valor)] = {14, 516};
    l[int(ChequeField::Extenso1)] = {48, 74};
    l[int(ChequeField::Extenso2)] = {70, 74};
    l[int(ChequeField::Nominal)] = {98, 26};
    l[int(ChequeField::Cidade)] = {126, 200};
    l[int(ChequeField::Dia)] = {126, 406};
    l[int(ChequeField::Mes)] = {126, 470};
    l[int(ChequeField::Ano)] = {126, 602};
    return l;
}

std::optional<ChequeLayout> chequeLayoutOf(shell::HubContext& hub, const QString& bank, bool* bankFound)
{
    // `bankFound` is written before the layout is looked at, so a caller that gets no layout can
    // still tell an unknown bank from one without places.
    db::Query q(&hub.ZivaraRede);
    const bool found = q.open(u"select * from banco where descricao="_s + db::quote(bank) + u" limit 1"_s) && !q.isEmpty();
    if (bankFound)
        *bankFound = found;
    // A null ChequeValorTop alone stands for "no layout"; the other fifteen columns are not
    // tested. The row is read only when the bank was found.
    if (!found || q.fieldByName(u"ChequeValorTop"_s).isNull())
        return std::nullopt;
    ChequeLayout l{};
    for (int i = 0; i < kChequeFields; ++i)
        l[size_t(i)] = {int(q.numberOf(chequeColumn(fieldAt(i), true))), int(q.numberOf(chequeColumn(fieldAt(i), false)))};
    return l;
}

QStringList wrappedLines(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks between words, and inside a word only when that word alone is wider than the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's start and length are read, because it decides
        // how much text the line takes and where the next one begins.
        line.setLineWidth(width);
        // Trimming drops the space at which the line was broken.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList chequeBackLines(const QString& historico)
{
    // The first three lines hold one space each, and the history starts after seven spaces on the
    // fourth.
    return {u" "_s, u" "_s, u" "_s, QString(7, u' ') + historico};
}

// ------------------------------------------------------------ the form

TChequeImpressao::TChequeImpressao()
{
    // A custom page size in millimetres, so the page has the measures of the cheque and not of a
    // standard sheet.
    pageSize = QPageSize(QSizeF(kChequeWidthMm, kChequeHeightMm), QPageSize::Millimeter, u"Cheque"_s);
    margins = QMarginsF(kChequeLeftMm, 0, 0, 0);
}

void TChequeImpressao::setWords(const QStringList& lines)
{
    // QStringList::value gives an empty string past the end. A single line of words therefore also
    // clears what an earlier call left in the second line.
    texts[int(ChequeField::Extenso1)] = lines.value(0);
    texts[int(ChequeField::Extenso2)] = lines.value(1);
}

// 215.9 less the margin of 8 leaves 207.9 mm.
double TChequeImpressao::pageFooterWidth() const { return kChequeWidthMm - kChequeLeftMm; }

void TChequeImpressao::paintPage(int, QPainter& painter, const QRectF&)
{
    // A field without text is skipped, so a form may be filled in part.
    for (int i = 0; i < kChequeFields; ++i) {
        const QString& text = texts[size_t(i)];
        if (text.isEmpty())
            continue;
        const ChequePlace& p = places[size_t(i)];
        // QFont takes its pixel size as a whole number, too coarse in millimetres, so the font is
        // sized in tenths and the painter scaled down by ten. 10 points are 3.528 mm and become 35
        // tenths; 9 points are 3.175 mm and become 32.
        QFont font = chequeFont(fieldAt(i));
        // The painter works in millimetres: the font's size in them.
        font.setPixelSize(qMax(1, qRound(font.pointSizeF() * 25.4 / 72.0 * 10)));
        // Save and restore enclose each field, since scale() multiplies what is already set:
        // without them the second field would be drawn at a hundredth.
        painter.save();
        painter.scale(0.1, 0.1);
        painter.setFont(font);
        // kPixel turns the layout's pixels into the painter's millimetres, and the factor 10 makes
        // up for the scale above.
        const double x = p.left * report::kPixel * 10, y = p.top * report::kPixel * 10;
        const QFontMetricsF m(font);
        // The amount alone is aligned to the right, so its last digit keeps its place whatever its
        // length; `left` is then the left edge of the box, not of the text.
        if (fieldAt(i) == ChequeField::Valor) {
            const QRectF box(x, y, kValorBox * report::kPixel * 10, m.height());
            painter.drawText(box, Qt::AlignRight | Qt::AlignTop, text);
        } else {
            // Drawing at a point puts the text's baseline there. The ascent is added so that the
            // stored top is the top edge of the letters, as it is for a label in the editor.
            painter.drawText(QPointF(x, y + m.ascent()), text);
        }
        painter.restore();
    }
}

QStringList TChequeImpressao::dump() const
{
    // With the default layout and the sample amount, the first line reads "Valor 14 516 #
    // 195.548,52 #". The text is the last argument filled in, so a "%1" inside it is not taken for
    // a placeholder.
    QStringList out;
    for (int i = 0; i < kChequeFields; ++i)
        if (!texts[size_t(i)].isEmpty())
            out << u"%1 %2 %3 %4"_s.arg(chequeFieldName(fieldAt(i))).arg(places[size_t(i)].top).arg(places[size_t(i)].left).arg(texts[size_t(i)]);
    return out;
}

// ------------------------------------------------------------ the editor

namespace {

// What a label of the editor starts with. The hint is its tooltip, and showPlace also reads it
// back for the status text.
struct Sample {
    const char16_t* text;
    const char16_t* hint;
    // Starting width in pixels; the height comes from the font. Widths are not part of the stored
    // layout.
    int width;
};
// One entry per ChequeField, in the enum's order, because the constructor takes entry i for field
// i.
const Sample kSamples[kChequeFields] = {
    {u"# 195.548,52 #", u"Valor do Cheque", 89},
    {u"CENTO E NOVENTA E CINCO MIL QUINHENTOS E QUARENTA E OITO REAIS E CINQUENTA", u"Valor do Cheque", 496},
    {u"E DOIS CENTAVOS #########", u"Valor do Cheque", 496},
    {u"JOSÉ DA SILVA COMÉRCIO DE ALIMENTOS LTDA", u"Nominal", 572},
    {u"SÃO PAULO", u"Cidade", 141},
    {u"14", u"Dia do Cheque", 25},
    {u"Fevereiro", u"Mês do Cheque", 59},
    {u"2000", u"Ano do Cheque", 39},
};

} // namespace

TDefineCheque::TDefineCheque(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    // Builds the window without reading the database; MostraConfiguracaoCheque fills the bank
    // list, places the labels and shows it.
    setObjectName(u"DefineCheque"_s);
    setWindowTitle(u"Configuração de Impressão de Cheque"_s);
    // Closing also destroys the editor, so a pointer to it must not be kept past close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    QFrame* bar = ui::panel(this, u"Barra"_s);
    bar->setFixedHeight(49);
    QPushButton* salvar = ui::button(bar, u"Salvar"_s, u"&Salvar"_s);
    salvar->setToolTip(u"Gravar Lançamento"_s);
    QPushButton* preview = ui::button(bar, u"Imprimir"_s, u"&Preview"_s);
    preview->setToolTip(u"Manda para Impressora"_s);
    QPushButton* sair = ui::button(bar, u"Sair"_s, u"Esc"_s);
    sair->setToolTip(u"Saída "_s);
    atualizado_ = ui::label(bar, u"Atualizado"_s, u"Atualizado em "_s);
    status_ = ui::label(bar, u"Status"_s);
    coordenadas_ = ui::label(bar, u"Coordenadas"_s);
    coordenadas_->setToolTip(u"Coordenadas"_s);
    banco_ = ui::combo(bar, u"NomeBanco"_s);
    banco_->setToolTip(u"Nome do Banco"_s);
    connect(salvar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { GravaBanco(); }); });
    connect(preview, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ImprimirClick(); }); });
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    setEscapeButton(sair);
    modelo_ = ui::panel(this, u"ModeloCheque"_s);
    modelo_->setFixedSize(710, 257);
    modelo_->setAutoFillBackground(true);
    QPalette yellow = modelo_->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x80));
    modelo_->setPalette(yellow);
    // Without mouse tracking, Qt sends move events only while a button is held, and the
    // coordinates and cursor would not follow a plain hover.
    modelo_->setMouseTracking(true);
    // The panel and the labels are ordinary widgets; the filter brings their mouse events to this
    // class's eventFilter.
    modelo_->installEventFilter(this);
    for (int i = 0; i < kChequeFields; ++i) {
        // The label is a child of the panel, so its pos() is counted from the panel's top-left
        // corner, which is the very value stored as left and top.
        QLabel* l = ui::label(modelo_, chequeFieldName(fieldAt(i)), QString::fromUtf16(kSamples[i].text));
        l->setToolTip(QString::fromUtf16(kSamples[i].hint));
        QFont f(u"Arial"_s);
        f.setPointSize(9);
        f.setBold(true);
        l->setFont(f);
        l->setAutoFillBackground(true);
        QPalette grey = l->palette();
        grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        l->setPalette(grey);
        l->resize(kSamples[i].width, QFontMetrics(f).height() + 2);
        l->setMouseTracking(true);
        l->installEventFilter(this);
        labels_[size_t(i)] = l;
    }
    {
        using namespace ui::layout;
        Row{Margins{2, 2, 2, 2}, salvar, preview, sair, atualizado_, status_, Stretch{}, coordenadas_, banco_}.attachTo(bar);
        Column{Margins{0, 0, 0, 0}, bar, modelo_}.attachTo(this);
    }
    setFixedSize(710, 309);
    // textActivated is sent for a choice by the user and not for setCurrentIndex, so filling the
    // list or selecting a bank in code does not reload the layout.
    connect(banco_, &QComboBox::textActivated, this, [this](const QString& name) {
        db::Query q(&hub_.ZivaraRede);
        if (q.open(u"select codigo from banco where descricao="_s + db::quote(name) + u" limit 1"_s) && !q.isEmpty()) {
            code_ = q.textOf(u"codigo"_s);
            AssimilaBanco();
        }
    });
}

TDefineCheque::~TDefineCheque() = default;

void TDefineCheque::fillBanks()
{
    // Cleared first so that a second call does not list the banks twice. Each item shows the
    // description and carries the code as its data.
    banco_->clear();
    db::Query q(&hub_.ZivaraRede);
    if (q.open(u"select codigo,descricao from banco order by descricao"_s))
        for (q.first(); !q.eof(); q.next())
            banco_->addItem(q.textOf(u"descricao"_s), q.textOf(u"codigo"_s));
}

bool TDefineCheque::MostraConfiguracaoCheque(const QString& account)
{
    fillBanks();
    modified_ = false;
    // The first bank by description is the starting choice. It stays when no account is given or
    // the account is not found.
    if (banco_->count() > 0)
        code_ = banco_->itemData(0).toString();
    if (!account.trimmed().isEmpty()) {
        db::Query c(&hub_.ZivaraRede);
        if (c.open(u"select NomeBanco from conta where ClienteConta="_s + db::quote(account) + u" limit 1"_s) && !c.isEmpty()) {
            const QString bank = c.textOf(u"NomeBanco"_s);
            // MatchFixedString ignores case, so an account that holds "banco x" finds the bank
            // "BANCO X".
            const int index = banco_->findText(bank, Qt::MatchFixedString);
            if (index < 0) {
                ui::ShowMessageBox(u"O Nome do Banco ["_s + bank
                                       + u"] associado a Conta Bancária não Existe. Verifique na Tabela de Conta Corrente."_s,
                                   u"Atenção"_s, u"OK"_s);
                // With no change pending, closeEvent closes without asking whether to save.
                modified_ = false;
                close();
                return false;
            }
            code_ = banco_->itemData(index).toString();
        }
    }
    // With no banks the code is empty, findData gives -1 and nothing is selected; AssimilaBanco
    // then returns at once.
    banco_->setCurrentIndex(banco_->findData(code_));
    // Called by hand because the selection made in code above does not trigger the combo's
    // handler.
    AssimilaBanco();
    // Centres the window on the usable screen area: for 1920 by 1040 and a window of 710 by 309,
    // the corner goes to 605, 365.
    if (const QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    return true;
}

void TDefineCheque::AssimilaBanco()
{
    if (code_.isEmpty())
        return;
    const QString where = u" where codigo="_s + db::quote(code_);
    db::Query q(&hub_.ZivaraRede);
    if (!q.open(u"select * from banco"_s + where) || q.isEmpty())
        return;
    // A bank without a layout gets the defaults stored at once.
    const ChequeLayout d = defaultChequeLayout();
    // Builds one field's assignment from the defaults, such as
    // "ChequeCidadeTop=126,ChequeCidadeLeft=200".
    auto set = [&d](ChequeField f) {
        const ChequePlace& p = d[size_t(f)];
        return chequeColumn(f, true) + u'=' + QString::number(p.top) + u',' + chequeColumn(f, false) + u'=' + QString::number(p.left);
    };
    bool stored = false;
    // The city is tested on its own, by a top of 0, and stored apart from the other fields.
    if (q.numberOf(chequeColumn(ChequeField::Cidade, true)) == 0) {
        hub_.sql().ExecNetworkSql(u"update banco set "_s + set(ChequeField::Cidade) + where);
        stored = true;
    }
    // Six fields are stored here. The city has its own test above, and the second line of words is
    // dealt with while the labels are placed.
    if (q.fieldByName(chequeColumn(ChequeField::Valor, true)).isNull()) {
        QStringList s;
        for (ChequeField f : {ChequeField::Valor, ChequeField::Extenso1, ChequeField::Nominal, ChequeField::Dia, ChequeField::Mes,
                              ChequeField::Ano})
            s << set(f);
        hub_.sql().ExecNetworkSql(u"update banco set "_s + s.join(u',') + where);
        stored = true;
    }
    // `q` still holds the row as it was before the updates, so it is read again or the labels
    // would go to the old values.
    if (stored)
        q.open(u"select * from banco"_s + where);
    for (int i = 0; i < kChequeFields; ++i) {
        int top = int(q.numberOf(chequeColumn(fieldAt(i), true))), left = int(q.numberOf(chequeColumn(fieldAt(i), false)));
        // A second line of words with top 0 is shown at its default, 70 down and 74 across. It is
        // not stored here; the next GravaBanco writes it.
        if (fieldAt(i) == ChequeField::Extenso2 && top == 0) {
            top = d[size_t(ChequeField::Extenso2)].top;
            left = d[size_t(ChequeField::Extenso2)].left;
        }
        // move() takes x first, so the pair is given here as left, top, the reverse of
        // ChequePlace.
        labels_[size_t(i)]->move(left, top);
    }
    const QDateTime when = q.fieldByName(u"Atualizado"_s).asDateTime();
    atualizado_->setText(u"Atualizado em "_s + (when.isValid() ? shell::FormatDateTimeText(when) : QString()));
}

void TDefineCheque::GravaBanco()
{
    if (code_.isEmpty())
        return;
    // Writes the sixteen place columns at once from where the labels stand now: y goes to Top, x
    // to Left.
    QStringList s;
    for (int i = 0; i < kChequeFields; ++i) {
        const QPoint p = labels_[size_t(i)]->pos();
        s << chequeColumn(fieldAt(i), true) + u'=' + QString::number(p.y()) << chequeColumn(fieldAt(i), false) + u'=' + QString::number(p.x());
    }
    // Taken once, so the moment stored and the moment shown are the same.
    const QDateTime now = QDateTime::currentDateTime();
    // When the update fails the change stays marked as pending, and closing the window asks again.
    if (!hub_.sql().ExecNetworkSql(u"update banco set "_s + s.join(u',') + u",Atualizado="_s + db::sqlDateTime(now) + u" where codigo="_s
                                   + db::quote(code_)))
        return;
    modified_ = false;
    atualizado_->setText(u"Atualizado em "_s + shell::FormatDateTimeText(now));
}

void TDefineCheque::ImprimirClick()
{
    // The test print also stores the layout, whether or not the user pressed Salvar.
    GravaBanco();
    // Held as a member, not a local, so that lastPrint() can still give the form after printing.
    lastPrint_ = std::make_unique<TChequeImpressao>();
    for (int i = 0; i < kChequeFields; ++i) {
        lastPrint_->texts[size_t(i)] = labels_[size_t(i)]->text();
        // A ChequePlace is top first, hence y before x.
        lastPrint_->places[size_t(i)] = {labels_[size_t(i)]->y(), labels_[size_t(i)]->x()};
    }
    print::PrintOrPreviewReport(this, *lastPrint_, u"VNF"_s);
    activateWindow();
}

void TDefineCheque::showPlace(QLabel* label)
{
    status_->setText(u"Em Foco -> "_s + label->toolTip());
    // Shown as left, top: the amount at its default place reads "( 516 , 14 )".
    coordenadas_->setText(u"( "_s + QString::number(label->x()) + u" , "_s + QString::number(label->y()) + u" )"_s);
}

bool TDefineCheque::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a label starts a drag or a resize, moves carry it on and the release ends it.
    // Returning true keeps the event from the label; what is not handled goes on to the base
    // class.
    auto* label = qobject_cast<QLabel*>(watched);
    const bool isField = label && std::find(labels_.begin(), labels_.end(), label) != labels_.end();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (isField && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            dragged_ = label;
            grab_ = at;
            // The last three pixels at the right edge are a grip for the width: on a label 25
            // wide, a press at x 22 or more resizes and one further left drags.
            sizing_ = at.x() >= label->width() - 3;
            // Set at the press itself, before any movement.
            modified_ = true;
            return true;
        }
        break;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (dragged_ && (e->buttons() & Qt::LeftButton)) {
            // The event's position is relative to the widget that received it, so it is mapped to
            // the panel, where the labels' places are counted. Taking off `grab_` keeps the
            // grabbed point under the pointer: grabbed at 5, 4 with the pointer at 411, 130, the
            // label goes to 406, 126.
            const QPoint inPanel = static_cast<QWidget*>(watched)->mapTo(modelo_, e->position().toPoint());
            // The right edge follows the pointer: a label at 406 with the pointer at 450 becomes
            // 45 wide. It does not get narrower than 4 pixels, so a pixel beside the grip remains
            // for dragging.
            if (sizing_)
                dragged_->resize(qMax(4, inPanel.x() - dragged_->x() + 1), dragged_->height());
            else
                dragged_->move(inPanel - grab_);
            showPlace(dragged_);
            return true;
        }
        if (isField) {
            // Uses the same three pixels as the press, so the cursor tells beforehand what a press
            // would do.
            label->setCursor(e->position().x() >= label->width() - 3 ? Qt::SplitHCursor : Qt::ArrowCursor);
            showPlace(label);
        } else if (watched == modelo_) {
            modelo_->setCursor(e->position().y() >= modelo_->height() - 3 ? Qt::SplitVCursor : Qt::ArrowCursor);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // `sizing_` and `grab_` may keep their values, because the next press sets both before
        // they are read.
        if (dragged_) {
            dragged_ = nullptr;
            return true;
        }
        break;
    default:
        break;
    }
    return ui::Screen::eventFilter(watched, event);
}

void TDefineCheque::closeEvent(QCloseEvent* event)
{
    // Only the answer "SIM" saves; another answer drops the moves. The flag is cleared either way,
    // so a further close does not ask again.
    if (modified_) {
        const QString nickname = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
        if (ui::ShowMessageBox(nickname + u", O Lay-Out foi Alterado deseja grava-lo ?"_s, u"Responda-me"_s, u"?"_s) == u"SIM"_s)
            GravaBanco();
        modified_ = false;
    }
    ui::Screen::closeEvent(event);
}

void registerChequeScreens()
{
    shell::Screens::registerOpener(finance::screens::MostraConfiguracaoCheque, [](const shell::ScreenRequest& r) {
        bool created = false;
        // One editor serves the whole program: openSingle either makes it or hands back the open
        // one, and `created` tells which.
        TDefineCheque* editor = shell::Screens::openSingle<TDefineCheque>([&] { return new TDefineCheque(r.hub, r.parent); }, &created);
        // Only a new editor is loaded with the request's account (an absent argument is empty and
        // means the first bank). An open one just comes to the front, with its bank and unsaved
        // moves as they were.
        if (created)
            editor->MostraConfiguracaoCheque(r.args.value(0));
        else {
            editor->raise();
            editor->activateWindow();
        }
    });
}

} // namespace finance::internal
