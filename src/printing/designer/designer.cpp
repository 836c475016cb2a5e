/*
 * Runs a layout editor window: the user drags label boxes and band borders on a drawn sheet, and
 * the result is kept in one database row. load() reads the row and builds one box per group of
 * Left, Top and Width columns, then place() draws them. Mouse events reach fieldMouse() or
 * bandMouse() through eventFilter(); these change sizes held at 100 % scale, and place() redraws
 * at the current zoom. save() writes all places in one update and loads again, while option ticks
 * and the font face are written when chosen. modified_ and billsChanged_ mark what closeEvent()
 * asks about, and a non-empty unread_ blocks writing and testing.
 */
#include "printing/designer/designer.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/print/pages.h"
#include "platform/ui/cursor.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/components/calculadora.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace printing::internal::designer {

using namespace Qt::StringLiterals;

namespace {

// Equals about 96 pixels per 25.4 mm, so 210 mm comes to 793.7 pixels. Typed millimetres are
// multiplied by it and shown ones divided by it.
constexpr double kPixelsPerMm = 3.77955;
constexpr int kEdge = 3;      // the zone of a box's right edge and a band's border
// The height is the same for all boxes and is not stored; place() scales it with the zoom.
constexpr int kBoxHeight = 17;
// The drawing size for a form without a paper list. Its stored millimetres are edited as numbers
// and do not change the drawn sheet.
constexpr int kFlatWidth = 816, kFlatHeight = 600;

// The index is shared with kPaperSize. These texts give height by width in millimetres, the
// reverse of the pixel table's order. Entry 0 gets rewritten with the real size while a custom
// paper is in use.
const char* const kPaperItems[] = {"Custom -  (X)  x  (Y)", "A4        - 297 x 210", "Letter   - 279 x 215",
                                   "Legal   - 355 x 215"};
// Width, then height, in pixels at 100 %. Row 0 is a placeholder for the custom entry, so code
// that looks up a size must start from index 1.
const int kPaperSize[4][2] = {{0, 0}, {793, 1122}, {816, 1056}, {816, 1344}};

// Strips digits from the end alone: CodSer2 gives CodSer, while Obs2Cab comes back whole because
// its number is in the middle.
QString withoutSlot(const QString& group)
{
    int end = int(group.size());
    while (end > 0 && group.at(end - 1).isDigit())
        --end;
    return group.left(end);
}

// A size typed in millimetres ("149,99"); nullopt when blank or no number.
std::optional<double> typedMm(const QString& text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A masked edit left blank still returns its comma, which is no number either and ends here
    // too.
    if (!ok || t.isEmpty())
        return std::nullopt;
    return v;
}

// These texts become the band's tooltip, which bandMouse() also reads back for the status line.
QString bandHint(Band band)
{
    switch (band) {
    case Band::Header: return u"Cabeçalho"_s;
    case Band::Body: return u"Corpo da Nota"_s;
    case Band::Services: return u"Serviços da Nota"_s;
    case Band::Footer: return u"Rodapé"_s;
    case Band::Sheet: break;
    }
    return u"Formulário"_s;
}

// The header's and the body's last three rows, the footer's and the
// services' first three: where a press takes the border.
bool borderZone(Band band, double y, int height)
{
    // With a height of 100 the zone starts at y = 97. The band above owns the border at its lower
    // edge.
    if (band == Band::Header || band == Band::Body)
        return y >= height - kEdge;
    // Here the zone is y from 0 to 2, so the same border can be caught from the band below it as
    // well.
    if (band == Band::Footer || band == Band::Services)
        return y <= kEdge - 1;
    return false;
}

} // namespace

// Finds the paper by height alone and returns 0 for a custom one. The height must match almost
// exactly, not just after rounding: 279,40 mm gives 1056.006 pixels, which rounds to Letter's 1056
// but still counts as custom.
int paperOf(double heightPixels)
{
    const int h = int(std::lround(heightPixels));
    for (int i = 1; i < 4; ++i)
        if (std::abs(heightPixels - kPaperSize[i][1]) < 0.0001 && h == kPaperSize[i][1])
            return i;
    return 0;
}

FormDesigner::FormDesigner(shell::HubContext& hub, DesignerForm form, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), hub_(hub), form_(std::move(form))
{
    const ui::WaitCursor wait;
    setObjectName(form_.className);
    setWindowTitle(form_.title);
    // The window deletes itself once closed, so it must be created with new, and a plain pointer
    // to it is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The widgets must exist before load(), which fills them without creating the toolbar or the
    // bands.
    buildScreen();
    load();
}

// Builds the controls the form description asks for. Optional ones are created under a condition,
// so the other methods test the same condition or the pointer before they touch them.
QWidget* FormDesigner::buildToolbar()
{
    auto* bar = ui::panel(this, u"Icones"_s);
    Gravar = ui::button(bar, u"Gravar"_s, u"&Salvar"_s);
    Gravar->setToolTip(u"Gravar Lançamento"_s);
    Calcular = ui::button(bar, u"Calcular"_s, u"&Total"_s);
    Calcular->setToolTip(u"Calculadora"_s);
    Imprimir = ui::button(bar, u"Imprimir"_s, form_.printCaption);
    Imprimir->setToolTip(u"Manda para Impressora"_s);
    Preview = ui::button(bar, u"Preview"_s, u"Preview"_s);
    Preview->setToolTip(u"Preview em Tela"_s);
    Preview->setVisible(form_.previewButton);
    Help = ui::button(bar, u"Help"_s, u"F1 Help"_s);
    Help->setToolTip(u"Click Botão Direito do Mouse em Cima da Dúvida"_s);
    Sair = ui::button(bar, u"Sair"_s, u"Esc"_s);
    Sair->setToolTip(u"Saída "_s);
    LbAtualizado = ui::label(bar, u"LbAtualizado"_s, u"Atualizado em "_s);
    PosicaoObjeto = ui::label(bar, u"PosicaoObjeto"_s, u"(X,Y)"_s);
    Tamanho = ui::label(bar, u"Tamanho"_s);
    using namespace ui::layout;
    auto* coords = ui::captioned(bar, u"PnCoordenadas"_s, u"Coordenadas"_s, PosicaoObjeto).panel;
    auto* size = ui::captioned(bar, u"PnTamanho"_s, u"Tamanho (pxs)"_s, Tamanho).panel;
    // A panel the form does not use stays null, and the loop that fills the lower row skips it.
    QWidget* paper = nullptr;
    QWidget* zoom = nullptr;
    QWidget* bills = nullptr;
    QWidget* font = nullptr;
    QWidget* height = nullptr;
    QWidget* width = nullptr;
    if (form_.paperList) {
        CbPapel = ui::combo(bar, u"CbPapel"_s);
        for (const char* item : kPaperItems)
            CbPapel->addItem(QString::fromUtf8(item));
        CbPapel->setToolTip(u"Tamanho do Papel"_s);
        CbZoom = ui::combo(bar, u"CbZoom"_s);
        CbZoom->addItems({u"  40 %"_s, u"  60 %"_s, u"Real"_s});
        CbZoom->setCurrentIndex(2);
        paper = ui::captioned(bar, u"PnPapel"_s, u"Papel (mm)"_s, CbPapel).panel;
        zoom = ui::captioned(bar, u"PnZoom"_s, u"Zoom "_s, CbZoom).panel;
        // activated fires on a user's choice and not on setCurrentIndex(), so load() can set the
        // list without starting a paper change.
        connect(CbPapel, &QComboBox::activated, this, [this](int i) { choosePaper(i); });
        connect(CbZoom, &QComboBox::activated, this, [this](int i) { setZoom(i == 0 ? 40 : i == 1 ? 60 : 100); });
    } else {
        AlturaMm = ui::edit(bar, u"DBEdit1"_s, 60);
        LarguraMm = ui::edit(bar, u"DBEdit2"_s, 60);
        height = ui::captioned(bar, u"PnAltura"_s, u"Altura (mm)"_s, AlturaMm).panel;
        width = ui::captioned(bar, u"PnLargura"_s, u"Largura (mm)"_s, LarguraMm).panel;
        // A typed size is a change the close asks about.
        for (QLineEdit* e : {AlturaMm, LarguraMm})
            connect(e, &QLineEdit::textEdited, this, [this] { billsChanged_ = true; });
    }
    if (!form_.billColumn.isEmpty()) {
        // Items run from 0 to maxBills, which makes the index equal to the number of bills;
        // showBills() and load() count on that.
        QtdeFat = ui::combo(bar, u"QtdeFat"_s);
        for (int i = 0; i <= form_.maxBills; ++i)
            QtdeFat->addItem(QString::number(i));
        bills = ui::captioned(bar, u"PnFaturas"_s, u"Faturas"_s, QtdeFat).panel;
        connect(QtdeFat, &QComboBox::activated, this, [this](int i) {
            billsChanged_ = true;
            showBills(i);
        });
    }
    QWidget* letter = nullptr;
    QWidget* products = nullptr;
    if (!form_.fonts.isEmpty()) {
        FonteLetra = ui::combo(bar, u"FonteLetra"_s);
        FonteLetra->addItems(form_.fonts);
        letter = ui::captioned(bar, u"PnFonteLetra"_s, u"Fonte"_s, FonteLetra).panel;
        // the face is stored at once
        connect(FonteLetra, &QComboBox::activated, this, [this] { setFontFace(); });
        FontSize = ui::edit(bar, u"FontSize"_s, 40);
        font = ui::captioned(bar, u"PnFonte"_s, u"Tamanho"_s, FontSize).panel;
        connect(FontSize, &QLineEdit::textEdited, this, [this] { billsChanged_ = true; });
        DbProdutos = ui::edit(bar, u"DbProdutos"_s, 40);
        products = ui::captioned(bar, u"LbProdutos"_s, u"Qtde Máxima Produtos"_s, DbProdutos).panel;
        connect(DbProdutos, &QLineEdit::textEdited, this, [this] { billsChanged_ = true; });
    }
    std::vector<QWidget*> ticks;
    for (const DesignerOption& o : form_.options) {
        auto* box = new QCheckBox(QString::fromUtf8(o.caption), bar);
        box->setObjectName(QString::fromUtf8(o.name));
        const QString column = QString::fromUtf8(o.column);
        // clicked, unlike toggled, is not sent by setChecked(). That lets load() and a refused
        // setOption() set the tick without another database write.
        connect(box, &QCheckBox::clicked, this, [this, column](bool on) { setOption(column, on); });
        options[column] = box;
        ticks.push_back(box);
    }
    // the commands and the stamp above, the lists and the place of the box below
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);
    auto* commands = new QHBoxLayout;
    auto* choices = new QHBoxLayout;
    rows->addLayout(commands);
    rows->addLayout(choices);
    for (QWidget* w : {Gravar, Calcular, Imprimir, Preview, Help, Sair})
        commands->addWidget(w);
    commands->addSpacing(12);
    commands->addWidget(LbAtualizado);
    commands->addStretch();
    // The order here is the order on screen, from left to right.
    for (QWidget* w : std::initializer_list<QWidget*>{paper, zoom, height, width, bills, letter, font, products, coords, size})
        if (w)
            choices->addWidget(w);
    choices->addStretch();
    // the options on their own row: beside the lists they would pass the
    // right edge of a 1024-pixel screen
    if (!ticks.empty()) {
        auto* optionRow = new QHBoxLayout;
        rows->addLayout(optionRow);
        for (QWidget* w : ticks)
            optionRow->addWidget(w);
        optionRow->addStretch();
    }

    connect(Gravar, &QPushButton::clicked, this, [this] { save(); });
    connect(Calcular, &QPushButton::clicked, this, [this] { shell::ShowCalculator(hub_, u"N"_s); });
    connect(Help, &QPushButton::clicked, this, [this] { shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); });
    connect(Sair, &QPushButton::clicked, this, &QWidget::close);
    // On a form without a Preview button, this one asks for a preview; otherwise it asks for the
    // printer.
    connect(Imprimir, &QPushButton::clicked, this, [this] { startTest(!form_.previewButton); });
    connect(Preview, &QPushButton::clicked, this, [this] { startTest(true); });
    return bar;
}

// Builds two hidden panels that belong to no layout of the window. They float over the sheet and
// are centred by the code that shows them.
void FormDesigner::buildPanels()
{
    PnCustom = ui::panel(this, u"PnCustom"_s);
    PnCustom->setFrameShape(QFrame::Box);
    AlturaCustom = ui::edit(PnCustom, u"AlturaCustom"_s, 80);
    // The mask fixes three digits, a comma and two decimals, so text set from code must have that
    // same six-character shape.
    AlturaCustom->setInputMask(u"999,99;_"_s);
    LarguraCustom = ui::edit(PnCustom, u"LarguraCustom"_s, 80);
    LarguraCustom->setInputMask(u"999;_"_s);
    SigaCustom = ui::button(PnCustom, u"SigaCustom"_s, u"&Siga"_s);
    SigaCustom->setToolTip(u"Grava e Sai"_s);
    SaidaCustom = ui::button(PnCustom, u"SaidaCustom"_s, u"Esc"_s);
    using namespace ui::layout;
    Column{ui::captioned(PnCustom, u"PnAlturaCustom"_s, u"Altura do Papel em (mm)"_s, AlturaCustom).panel,
           ui::captioned(PnCustom, u"PnLarguraCustom"_s, u"Largura do Papel em (mm)"_s, LarguraCustom).panel,
           Row{SigaCustom, SaidaCustom}}
        .attachTo(PnCustom);
    PnCustom->hide();
    connect(SigaCustom, &QPushButton::clicked, this, [this] { applyCustom(); });
    connect(SaidaCustom, &QPushButton::clicked, PnCustom, &QWidget::hide);

    PnQtde = ui::panel(this, u"PnQtde"_s);
    PnQtde->setFrameShape(QFrame::Box);
    QtdeProdutos = ui::edit(PnQtde, u"QtdeProdutos"_s, 60);
    QtdeProdutos->setText(u"2"_s);
    QtdeServicos = ui::edit(PnQtde, u"QtdeServicos"_s, 60);
    QtdeServicos->setText(u"0"_s);
    QtdeSiga = ui::button(PnQtde, u"QtdeSiga"_s, u"Siga"_s);
    QtdeSaida = ui::button(PnQtde, u"QtdeSaida"_s, u"Esc"_s);
    Column{ui::captioned(PnQtde, u"PnQtdeProdutos"_s, u"Quantidade de Produtos Teste a imprimir ?"_s, QtdeProdutos).panel,
           ui::captioned(PnQtde, u"LbServico"_s, u"Quantidade de Serviços Teste a imprimir ?"_s, QtdeServicos).panel,
           Row{QtdeSiga, QtdeSaida}}
        .attachTo(PnQtde);
    PnQtde->hide();
    connect(QtdeSaida, &QPushButton::clicked, PnQtde, &QWidget::hide);
    // Second half of startTest() for forms that ask for quantities first. The printer or preview
    // choice waits in testPreview_ until this button is pressed.
    connect(QtdeSiga, &QPushButton::clicked, this, [this] {
        PnQtde->hide();
        PnCustom->hide();
        // A refused or failed save ends here, so the test does not print a layout that differs
        // from the stored one.
        if (form_.saveBeforeTest && !save())
            return;
        if (form_.testPrint)
            form_.testPrint(*this, testPreview_);
    });
}

void FormDesigner::buildScreen()
{
    QWidget* bar = buildToolbar();
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(u"Folha"_s);
    // It has no parent at first because the scroll area takes ownership in setWidget().
    ModeloNotaFiscal = ui::panel(nullptr, u"ModeloNotaFiscal"_s);
    ModeloNotaFiscal->setAutoFillBackground(true);
    ModeloNotaFiscal->setStyleSheet(u"#ModeloNotaFiscal { background: white; }"_s);
    scroll_->setWidget(ModeloNotaFiscal);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Status = ui::label(this, u"Status"_s, u"Em Foco -> "_s);
    using namespace ui::layout;
    Column{Margins{0, 0, 0, 0}, bar, with(scroll_).stretch(1), Status}.attachTo(this);

    const auto addBand = [this](Band band, const QString& name, const char* colour) {
        auto* f = ui::panel(ModeloNotaFiscal, name);
        f->setToolTip(bandHint(band));
        // The style is tied to the frame's name so that the field labels inside do not inherit the
        // background and the dashed border.
        f->setStyleSheet(u"#"_s + name + u" { background: "_s + QLatin1String(colour) + u"; border: 1px dashed gray; }"_s);
        // Without tracking, moves arrive only while a button is down, and the cursor and status
        // line could not follow a hovering pointer.
        f->setMouseTracking(true);
        f->installEventFilter(this);
        bands_[band] = f;
    };
    // Either the bands or a single Sheet frame exist, not both. At least one frame is therefore
    // present, which bandFrame() needs.
    if (form_.bands) {
        addBand(Band::Header, u"Cabecalho"_s, "#ffffe0");
        addBand(Band::Body, u"Corpo"_s, "#e0e8ff");
        if (form_.services)
            addBand(Band::Services, u"Servico"_s, "#f0f0f0");
        addBand(Band::Footer, u"Rodape"_s, "#d0f0f0");
    } else {
        addBand(Band::Sheet, u"Folha"_s, "white");
    }
    buildPanels();
    resize(1024, 740);
}

// Pairs each shown sample with the database column it stands for, turned into database notation:
// 18/03/2024 becomes 2024-03-18 and 1.234,56 becomes 1234.56. Other texts pass unchanged.
std::vector<std::pair<QString, QString>> FormDesigner::sampleRow() const
{
    // The comma is required, so a plain number such as a code is not taken for an amount and keeps
    // its points.
    static const QRegularExpression amount(u"^-?[0-9.]*,[0-9]+$"_s);
    std::vector<std::pair<QString, QString>> row;
    for (const DesignerField& f : fields_) {
        // isHidden() looks at the box's own flag, so a box still counts when just its band is
        // hidden.
        if (f.box->isHidden())
            continue;
        // The search does not stop at the first match: a group listed with several columns gives
        // one pair for each.
        for (const FieldText& t : form_.texts)
            if (t.column && f.group.compare(QString::fromUtf8(t.group), Qt::CaseInsensitive) == 0) {
                const QString text = f.box->text();
                const QDate date = QDate::fromString(text, u"dd/MM/yyyy"_s);
                QString value = text;
                if (date.isValid())
                    value = date.toString(Qt::ISODate);
                else if (amount.match(text).hasMatch())
                    value = QString(text).remove(u'.').replace(u',', u'.');
                row.emplace_back(QString::fromUtf8(t.column), value);
            }
    }
    return row;
}

// Looks in the copy of the row taken by readFields(), under the lower-case name. A null, an absent
// column and an unread row all give an empty string, which callers turn into 0 or "not T".
QString FormDesigner::stored(const QString& column) const
{
    const auto it = row_.find(column.toLower());
    return it == row_.end() ? QString() : it->second;
}

// Derives the fields from the table's own column names instead of a fixed list. The first pass
// creates or reuses the boxes; the last loop fills in the values that a field borrows from
// another.
void FormDesigner::readFields()
{
    db::Query q(&hub_.ZivaraLocal);
    row_.clear();
    std::vector<QString> columns;
    const bool read = hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal, u"select * from "_s + form_.table + u" limit 1"_s, true);
    // A row that could not be read is not a missing one: the screen shows
    // the defaults and writes nothing over the row it did not see.
    unread_ = read ? QString() : shell::TableUnread(form_.table, q.lastErrorText(), false);
    if (read) {
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QString name = q.fieldDef(i).name;
            columns.push_back(name);
            const db::Field field = q.field(i);
            // Floats keep four decimals, the same as save() writes, and dates become ISO text,
            // which load() parses. An empty table still yields its column names here, each with an
            // empty value.
            row_[name.toLower()] = q.isEmpty() || field.isNull()           ? QString()
                                   : q.fieldDef(i).kind == db::FieldKind::Float ? QString::number(field.asFloat(), 'f', 4)
                                   : q.fieldDef(i).kind == db::FieldKind::DateTime
                                       ? field.asDateTime().toString(Qt::ISODate)
                                       : field.asString();
        }
    }
    // Tells an empty table from a failed read. save() inserts the row in the first case and
    // refuses to write in the second.
    rowMissing_ = read && q.isEmpty();
    const auto has = [this](const QString& c) { return row_.count(c.toLower()) > 0; };
    const auto number = [this](const QString& c) { return int(std::lround(stored(c).toDouble())); };
    // The full name is tried against the whole list before the name without its number, so an
    // entry for CodSer2 wins over a general one for CodSer.
    const auto textOf = [this](const QString& group) -> const FieldText* {
        for (const QString& key : {group, withoutSlot(group)})
            for (const FieldText& t : form_.texts)
                if (key.compare(QString::fromUtf8(t.group), Qt::CaseInsensitive) == 0)
                    return &t;
        return nullptr;
    };

    // the boxes stay from one load to the next: only their places change
    std::map<QString, QLabel*> boxes;
    // Boxes found again are taken out of this map further down; what is left at the end has no
    // column any more.
    for (DesignerField& f : fields_)
        boxes[f.group.toLower()] = f.box;
    fields_.clear();
    for (const QString& c : columns) {
        // a group by its left, or by its top alone (a services line after
        // the first: only its height is stored)
        DesignerField f;
        // The length test keeps a column called just Left from making a group with an empty name.
        // FT1Left gives the group FT1.
        if (c.size() > 4 && c.endsWith(u"Left"_s, Qt::CaseInsensitive))
            f.group = c.left(c.size() - 4);
        else if (c.size() > 3 && c.endsWith(u"Top"_s, Qt::CaseInsensitive) && !has(c.left(c.size() - 3) + u"Left"_s))
            f.group = c.left(c.size() - 3);
        else
            continue;
        if (form_.skippedGroups.contains(f.group, Qt::CaseInsensitive))
            continue;
        f.hasLeft = has(f.group + u"Left"_s);
        f.hasTop = has(f.group + u"Top"_s);
        f.hasWidth = has(f.group + u"Width"_s);
        f.left = f.hasLeft ? number(f.group + u"Left"_s) : 0;
        // A field with no top of its own sits 2 pixels below its band's edge, unless topFrom
        // supplies another value later.
        f.top = f.hasTop ? number(f.group + u"Top"_s) : 2;
        // a numbered group shows what it does not store of its first (FT2
        // the width of FT1, Obs2Cab of Obs1Cab, CodSer2 the left of CodSer1)
        static const QRegularExpression lastNumber(u"\\d+(?!.*\\d)"_s);
        QString first = f.group;
        // Replaces the last number in the name: FT12 gives FT1 and Obs2Cab gives Obs1Cab. A name
        // without a number, or already numbered 1, stays equal to the group and so borrows
        // nothing.
        first.replace(lastNumber, u"1"_s);
        if (f.hasWidth) {
            // a box of no width could not be seen nor caught: it opens at 10
            f.width = number(f.group + u"Width"_s);
            if (f.width <= 0)
                f.width = 10;
        } else if (first != f.group && has(first + u"Width"_s)) {
            // Just the name is noted, because the source field may come later in the column order
            // and not exist yet.
            f.widthFrom = first;
        }
        if (!f.hasLeft && first != f.group && has(first + u"Left"_s))
            f.leftFrom = first;
        const QString stem = withoutSlot(f.group);
        // A list entry can name one field or, without the number, its whole numbered family.
        const auto in = [&](const QStringList& list) {
            return list.contains(f.group, Qt::CaseInsensitive) || list.contains(stem, Qt::CaseInsensitive);
        };
        // The order of tests decides. The form's lists come first, so a footer field without a top
        // stays in the footer; of the rest, those without a top belong to the body's lines and the
        // others to the header.
        f.band = !form_.bands                                ? Band::Sheet
                 : form_.services && in(form_.servicesGroups) ? Band::Services
                 : in(form_.footerGroups)                     ? Band::Footer
                 : !f.hasTop                                  ? Band::Body
                                                              : Band::Header;
        // A services field without a top takes that of its line's leading field. CodSer2 looks for
        // the lead name followed by 2; a group without a number adds nothing to the lead and is
        // left out by the length test.
        if (!f.hasTop && f.band == Band::Services && !form_.lineLead.isEmpty()) {
            const QString lead = form_.lineLead + f.group.mid(stem.size());
            if (lead.size() > form_.lineLead.size() && has(lead + u"Top"_s))
                f.topFrom = lead;
        }
        const FieldText* t = textOf(f.group);
        QString sample = t ? QString::fromUtf8(t->sample) : f.group;
        // An empty sample means t is set: without t the sample is the group's name, which cannot
        // be empty here.
        if (sample.isEmpty())
            sample = QString::fromUtf8(t->hint);
        // Each entry has the form group=column. When that column holds text, the user's own
        // caption replaces the sample.
        for (const QString& pair : form_.captionColumns) {
            const QString column = pair.section(u'=', 1);
            if (pair.section(u'=', 0, 0).compare(f.group, Qt::CaseInsensitive) == 0 && !stored(column).trimmed().isEmpty())
                sample = stored(column);
        }
        // A reused box keeps its parent, event filter and visibility; just the text is renewed.
        if (const auto it = boxes.find(f.group.toLower()); it != boxes.end()) {
            f.box = it->second;
            f.box->setText(sample);
            boxes.erase(it);
            fields_.push_back(std::move(f));
            continue;
        }
        // The band is the label's parent, so left and top count from the band's corner and the box
        // travels with the band.
        f.box = ui::label(bandFrame(f.band), f.group, sample);
        // fieldMouse() shows this same tooltip in the status line.
        f.box->setToolTip(t ? QString::fromUtf8(t->hint) : f.group);
        f.box->setAutoFillBackground(true);
        f.box->setStyleSheet(u"background: silver;"_s);
        f.box->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        f.box->setMouseTracking(true);
        f.box->installEventFilter(this);
        // A child added to a window already on screen stays hidden until it is shown explicitly.
        f.box->show();
        fields_.push_back(std::move(f));
    }
    // Deleting a label also removes it from its band. After a failed read no columns are known, so
    // all boxes go.
    for (auto& [group, box] : boxes)
        delete box;
    // fields_ no longer grows here, so the pointers from field() stay valid. One pass is enough: a
    // source numbered 1 borrows no width or left, and a line's lead has its own top.
    for (DesignerField& f : fields_) {
        if (const DesignerField* from = f.widthFrom.isEmpty() ? nullptr : field(f.widthFrom))
            f.width = from->width;
        if (const DesignerField* from = f.leftFrom.isEmpty() ? nullptr : field(f.leftFrom))
            f.left = from->left;
        if (const DesignerField* from = f.topFrom.isEmpty() ? nullptr : field(f.topFrom))
            f.top = from->top;
    }
}

// Passes a dragged value on to the fields that borrow it, so moving CodSer1 sideways moves CodSer2
// with it. Call it before place(), or the borrowers are drawn one step behind.
void FormDesigner::follow(const DesignerField& f)
{
    for (DesignerField& other : fields_) {
        if (other.widthFrom.compare(f.group, Qt::CaseInsensitive) == 0)
            other.width = f.width;
        if (other.leftFrom.compare(f.group, Qt::CaseInsensitive) == 0)
            other.left = f.left;
        if (other.topFrom.compare(f.group, Qt::CaseInsensitive) == 0)
            other.top = f.top;
    }
}

// Brings the whole screen in line with the stored row, both at the start and after a save. Fields
// come first because the later steps show, hide and place them.
void FormDesigner::load()
{
    readFields();
    // The first 19 characters hold the date and time to the second; anything after them is
    // dropped.
    const QDateTime saved = QDateTime::fromString(stored(u"Atualizado"_s).left(19), Qt::ISODate);
    LbAtualizado->setText(u"Atualizado em "_s + (saved.isValid() ? saved.toString(u"dd/MM/yyyy hh:mm:ss"_s) : QString()));
    if (form_.paperList) {
        sheetW_ = stored(u"PapelLargura"_s).toInt();
        sheetH_ = stored(u"PapelAlt"_s).toDouble();
        // If either measure is missing or not positive, both are replaced by A4, which also keeps
        // sheetH_ from being a zero divisor in choosePaper() and applyCustom().
        if (sheetW_ <= 0 || sheetH_ <= 0) {
            sheetW_ = kPaperSize[1][0];
            sheetH_ = kPaperSize[1][1];
        }
        const int paper = paperOf(sheetH_);
        // A custom size is shown in whole millimetres, height first: 1133.865 by 794 pixels reads
        // as 300 x 210.
        CbPapel->setItemText(0, paper ? QString::fromUtf8(kPaperItems[0])
                                      : u"Custom - %1 x %2"_s.arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                                      .toString(sheetH_ / kPixelsPerMm, 'f', 0),
                                                                  QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                                      .toString(sheetW_ / kPixelsPerMm, 'f', 0)));
        CbPapel->setCurrentIndex(paper);
    } else {
        sheetW_ = kFlatWidth;
        sheetH_ = kFlatHeight;
        // An empty value stays blank instead of turning into 0, and going through a number drops
        // trailing zeros: 150.0000 shows as 150.
        AlturaMm->setText(stored(u"PapelAlt"_s).isEmpty() ? QString() : QString::number(stored(u"PapelAlt"_s).toDouble()));
        LarguraMm->setText(stored(u"PapelLargura"_s));
    }
    // The body has no height here because place() gives it whatever the other bands leave.
    heights_[Band::Header] = stored(u"CabecalhoTam"_s).toInt();
    heights_[Band::Footer] = stored(u"RodapeTam"_s).toInt();
    heights_[Band::Services] = form_.services ? stored(u"ServicoTam"_s).toInt() : 0;
    if (FontSize)
        FontSize->setText(stored(u"FonteSize"_s).isEmpty() ? u"0"_s : stored(u"FonteSize"_s));
    if (QtdeFat) {
        // Clamping keeps the index inside the list when the stored count is empty, negative or
        // above the form's maximum.
        const int n = std::clamp(stored(form_.billColumn).toInt(), 0, form_.maxBills);
        QtdeFat->setCurrentIndex(n);
        showBills(n);
        // This must follow showBills(0), which has just hidden all the slots; it brings back the
        // first bill's footer fields.
        if (n == 0 && form_.firstDuplicateOnZero && form_.billSlot)
            for (DesignerField& f : fields_) {
                bool footer = false;
                if (form_.billSlot(f.group, &footer) == 1 && footer)
                    f.box->setVisible(true);
            }
    }
    // A face that is not in the list gives -1, and the first entry is chosen instead.
    if (FonteLetra)
        FonteLetra->setCurrentIndex(std::max(0, FonteLetra->findText(stored(u"FonteLetra"_s))));
    if (DbProdutos) {
        // a count that could not be read is not written over by Salvar
        db::Query gr(&hub_.ZivaraRede);
        // This count lives in the network database, apart from the layout row, and so has its own
        // unread flag.
        const bool read = gr.open(u"select NotaFiscalQtdeItens from configgr limit 1"_s);
        productsUnread_ = read ? QString() : shell::TableUnread(u"configgr"_s, gr.lastErrorText(), false);
        if (read && !gr.isEmpty())
            DbProdutos->setText(gr.field(0).asString());
    }
    for (auto& [column, box] : options)
        box->setChecked(stored(column) == u"T"_s);
    // Visibility has to be settled before place(), which gives a hidden services band no height
    // and its room to the body.
    followOptions();
    place();
}

// Writes the tick at once, without waiting for save(), so the close does not ask about it. The
// unread test comes first and prevents the update from being tried.
void FormDesigner::setOption(const QString& column, bool on)
{
    const QString value = on ? u"T"_s : u"F"_s;
    if (refusedUnread()
        || !hub_.sql().ExecLocalSql(u"update "_s + form_.table + u" set "_s + column + u"="_s + db::quote(value))) {
        // An unread row has already been reported by refusedUnread(); this avoids a second
        // message.
        if (unread_.isEmpty())
            refuseWrite(form_.table);
        // the tick shows what is stored
        options[column]->setChecked(stored(column) == u"T"_s);
        return;
    }
    // followOptions() and startTest() read the option through stored(), so the copy of the row has
    // to change with the table.
    row_[column.toLower()] = value;
    followOptions();
    place();
}

// Same pattern as setOption(): store at once, and go back to the stored face if that fails.
void FormDesigner::setFontFace()
{
    const QString face = FonteLetra->currentText();
    if (refusedUnread() || !hub_.sql().ExecLocalSql(u"update "_s + form_.table + u" set FonteLetra="_s + db::quote(face))) {
        if (unread_.isEmpty())
            refuseWrite(form_.table);
        FonteLetra->setCurrentIndex(std::max(0, FonteLetra->findText(stored(u"FonteLetra"_s))));
        return;
    }
    // The key is lower-case because stored() looks columns up that way.
    row_[u"fonteletra"_s] = face;
}

// Returns true, after telling the user, when the row could not be read. Code that writes the
// layout row calls it first, so that defaults on screen do not replace places the user has stored.
bool FormDesigner::refusedUnread()
{
    if (unread_.isEmpty())
        return false;
    ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + u", "_s + unread_
                           + u". O Lay-Out mostrado não é o gravado: nada foi gravado nem impresso, feche a janela e "
                             u"abra-a de novo !!!"_s,
                       u"Erro"_s, u"ERRO"_s, 0, ui::clRed);
    return true;
}

// Just reports the failed write. The caller must still return or put its control back to the
// stored value.
void FormDesigner::refuseWrite(const QString& table)
{
    ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + u", "_s + shell::TableUnwritten(table, {}, false)
                           + u": o Lay-Out não foi gravado, tente de novo !!!"_s,
                       u"Erro"_s, u"ERRO"_s, 0, ui::clRed);
}

// What the options show: the upper notes, the services band with its
// quantities.
void FormDesigner::followOptions()
{
    // A table without this column reads as empty, which hides the upper notes.
    for (DesignerField& f : fields_)
        if (form_.upperNotes.contains(f.group, Qt::CaseInsensitive))
            f.box->setVisible(stored(u"ImprimeObservacaoSuperior"_s) == u"T"_s);
    const bool services = stored(u"ImprimeServico"_s) == u"T"_s;
    if (form_.services && bands_.count(Band::Services))
        bands_[Band::Services]->setVisible(services);
    // The surrounding panel is hidden so that the caption goes too. save() reads this same flag to
    // decide whether the count is written.
    if (DbProdutos)
        DbProdutos->parentWidget()->setVisible(services);
}

// With n = 2, fields of bills 1 and 2 are shown and those of bill 3 hidden. Fields for which
// billSlot gives 0 or less belong to no bill and are left as they are.
void FormDesigner::showBills(int n)
{
    if (!form_.billSlot)
        return;
    for (DesignerField& f : fields_) {
        bool footer = false;
        const int slot = form_.billSlot(f.group, &footer);
        if (slot > 0)
            f.box->setVisible(slot <= n);
    }
}

// A band that was not built falls back to the first frame in the map, so a field still gets a
// parent.
QFrame* FormDesigner::bandFrame(Band band) const
{
    const auto it = bands_.find(band);
    return it != bands_.end() ? it->second : bands_.begin()->second;
}

// Gives 0 for a band without a stored height, such as the body.
int FormDesigner::bandHeight(Band band) const
{
    const auto it = heights_.find(band);
    return it == heights_.end() ? 0 : it->second;
}

// Ignores case. The pointer leads into fields_ and must not be kept across a load, which rebuilds
// that list.
DesignerField* FormDesigner::field(const QString& group)
{
    for (DesignerField& f : fields_)
        if (f.group.compare(group, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Turns a 100 % measure into screen pixels: 17 at 60 % gives 10.2, rounded to 10. The result is
// for drawing and should not be written back to a field.
int FormDesigner::scaled(double v) const { return int(std::lround(v * zoom_ / 100.0)); }

// The place where the stored measures become geometry. Code that changes a size, the zoom or the
// services band's visibility must call it afterwards.
void FormDesigner::place()
{
    const int w = scaled(sheetW_), h = int(std::lround(sheetH_ * zoom_ / 100.0));
    ModeloNotaFiscal->setFixedSize(w, h);
    if (form_.bands) {
        const int header = scaled(bandHeight(Band::Header)), footer = scaled(bandHeight(Band::Footer));
        // Tests the band's own flag rather than isVisible(), which would be false while the
        // constructor runs and the window is not yet on screen.
        const bool services = form_.services && bands_.count(Band::Services) && !bands_[Band::Services]->isHidden();
        const int serviceH = services ? scaled(bandHeight(Band::Services)) : 0;
        bands_[Band::Header]->setGeometry(0, 0, w, header);
        bands_[Band::Footer]->setGeometry(0, h - footer, w, footer);
        if (services)
            bands_[Band::Services]->setGeometry(0, h - footer - serviceH, w, serviceH);
        // The body takes the rest: 1122 minus a header of 200 and a footer of 150 leaves 772.
        // Bands dragged past the sheet's height give 0, not a negative size.
        bands_[Band::Body]->setGeometry(0, header, w, std::max(0, h - header - footer - serviceH));
    } else {
        bands_[Band::Sheet]->setGeometry(0, 0, w, h);
    }
    QFont font = ModeloNotaFiscal->font();
    // The text shrinks with the zoom, 12 pixels becoming 5 at 40 %, but not below 4.
    font.setPixelSize(std::max(4, scaled(12)));
    for (DesignerField& f : fields_) {
        f.box->setFont(font);
        // The minimums keep a narrow or much reduced box visible and possible to grab.
        f.box->setGeometry(scaled(f.left), scaled(f.top), std::max(1, scaled(f.width)), std::max(6, scaled(kBoxHeight)));
    }
}

// Changes the drawing and not the layout, so nothing is marked as modified. The list is set too
// because save() and choosePaper() call this without a user's choice.
void FormDesigner::setZoom(int percent)
{
    zoom_ = percent;
    if (CbZoom)
        CbZoom->setCurrentIndex(percent == 40 ? 0 : percent == 60 ? 1 : 2);
    place();
}

void FormDesigner::status(const QString& hint, int left, int top, int width)
{
    Status->setText(u"Em Foco -> "_s + hint);
    // The numbers shown are screen pixels at the current zoom: a left of 100 reads 60 at 60 %.
    PosicaoObjeto->setText(u"( %1 , %2 )"_s.arg(scaled(left)).arg(scaled(top)));
    Tamanho->setText(u"( %1 )"_s.arg(scaled(width)));
}

bool FormDesigner::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseMove && t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    // Mouse use over the sheet counts as activity, just as a key does in keyPressEvent().
    hub_.clock().restartIdleTimer();
    for (DesignerField& f : fields_)
        if (f.box == watched) {
            fieldMouse(f, event);
            // Returning true ends the event here; otherwise the label could let it through to the
            // band behind, which would handle it a second time.
            return true;
        }
    for (auto& [band, frame] : bands_)
        if (frame == watched) {
            bandMouse(band, event);
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

void FormDesigner::fieldMouse(DesignerField& f, QEvent* event)
{
    auto* me = static_cast<QMouseEvent*>(event);
    // the pointer in sheet pixels at 100 %, from the box's place as drawn
    const QPointF onBand = (QPointF(f.box->pos()) + me->position()) * (100.0 / zoom_);
    const QPoint sheet(int(std::floor(onBand.x())), int(std::floor(onBand.y())));
    if (event->type() == QEvent::MouseButtonPress) {
        if (me->button() == Qt::RightButton) {
            shell::ShowHelpTopic(hub_, u"216"_s);
            return;
        }
        if (me->button() != Qt::LeftButton)
            return;
        // The press itself marks the layout as changed, even if no movement follows.
        modified_ = true;
        const int x = int(std::lround(me->position().x() * 100.0 / zoom_));
        // A box 50 wide is resized from x = 47 on and moved from anywhere left of that.
        drag_ = x >= f.width - kEdge ? Drag::Resize : Drag::Move;
        // The start is kept so that each move is worked out from it and rounding does not add up.
        // Grabbed at 110 with a left of 100, a pointer at 125 puts the left at 115.
        grab_ = sheet;
        grabLeft_ = f.left;
        grabTop_ = f.top;
        return;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The new place is held in memory until save().
        drag_ = Drag::None;
        f.box->setCursor(Qt::ArrowCursor);
        return;
    }
    if (drag_ == Drag::Move) {
        f.box->setCursor(Qt::PointingHandCursor);
        // only what the row stores moves: a line's field goes sideways, a
        // line's top up and down
        if (f.hasLeft)
            f.left = grabLeft_ + sheet.x() - grab_.x();
        if (f.hasTop)
            f.top = grabTop_ + sheet.y() - grab_.y();
        follow(f);
    } else if (drag_ == Drag::Resize) {
        // one pixel per event: wider while the pointer is at or past the
        // right edge, narrower while it is left of the edge zone
        const int x = sheet.x() - f.left;
        // With a width of 50, x of 49 or more widens, x below 47 narrows, and 47 and 48 leave it
        // alone. The width stops at 1.
        if (x >= f.width - 1)
            ++f.width;
        else if (x < f.width - kEdge && f.width > 1)
            --f.width;
        follow(f);
    } else {
        const int x = int(std::lround(me->position().x() * 100.0 / zoom_));
        f.box->setCursor(x >= f.width - kEdge ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
    if (drag_ != Drag::None)
        place();
    // Runs for a plain hover too, so pointing at a box is enough to read its place.
    status(f.box->toolTip(), f.left, f.top, f.width);
}

void FormDesigner::bandMouse(Band band, QEvent* event)
{
    auto* me = static_cast<QMouseEvent*>(event);
    QFrame* frame = bands_[band];
    const double y = me->position().y() * 100.0 / zoom_;
    // Measured from the top of the sheet because the frame itself moves or changes height during
    // the drag, which would make a position inside it jump.
    const double sheetY = (frame->y() + me->position().y()) * 100.0 / zoom_;
    const int height = int(std::lround(frame->height() * 100.0 / zoom_));
    if (event->type() == QEvent::MouseButtonPress) {
        if (me->button() == Qt::RightButton) {
            shell::ShowHelpTopic(hub_, u"216"_s);
            return;
        }
        modified_ = true;
        if (borderZone(band, y, height)) {
            drag_ = Drag::Border;
            // The band that was pressed is remembered, because it decides which height the drag
            // changes.
            dragBand_ = band;
        }
        return;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        drag_ = Drag::None;
        return;
    }
    if (drag_ == Drag::Border) {
        // the border follows the pointer one pixel per event
        const int servicesH = form_.services && !bands_[Band::Services]->isHidden() ? bandHeight(Band::Services) : 0;
        // The footer is anchored to the bottom of the sheet: with 1122 and a footer of 150 its top
        // lies at 972.
        const double footerTop = sheetH_ - bandHeight(Band::Footer);
        if (dragBand_ == Band::Header) {
            // At a height of 200, a pointer below 200 makes it 201 and one above 198 makes it 199.
            // The gap between keeps a still pointer from making the border tremble.
            int& h = heights_[Band::Header];
            if (sheetY > h)
                ++h;
            else if (sheetY < h - 2 && h > 0)
                --h;
        } else if (dragBand_ == Band::Footer || (dragBand_ == Band::Body && servicesH == 0)) {
            // The footer grows upwards, so the signs are reversed. The body's lower edge is this
            // same border as long as no services band lies between them.
            int& h = heights_[Band::Footer];
            if (sheetY < footerTop)
                ++h;
            else if (sheetY > footerTop + 2 && h > 0)
                --h;
        } else if (dragBand_ == Band::Services || dragBand_ == Band::Body) {
            // With services shown, the body's lower edge is the top of that band, and dragging it
            // changes the services height while the footer stays.
            int& h = heights_[Band::Services];
            const double top = footerTop - h;
            if (sheetY < top)
                ++h;
            else if (sheetY > top + 2 && h > 0)
                --h;
        }
        place();
    } else {
        frame->setCursor(borderZone(band, y, height) ? Qt::SplitVCursor : Qt::ArrowCursor);
    }
    status(frame->toolTip(), 0, int(std::lround(frame->y() * 100.0 / zoom_)), sheetW_);
}

// Applies a listed paper at once. The custom entry just opens the size panel, and the sheet
// changes when applyCustom() accepts the values.
void FormDesigner::choosePaper(int index)
{
    // The shares must be taken before sheetH_ changes. A header of 187 on A4 is a sixth of 1122,
    // so on Letter it becomes 176.
    const double header = bandHeight(Band::Header) / sheetH_, footer = bandHeight(Band::Footer) / sheetH_;
    setZoom(100);
    if (index <= 0) {
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        // Padding with zeros fits the mask, which expects three digits before the comma: 80 mm
        // becomes 080,00.
        AlturaCustom->setText(QString::number(sheetH_ / kPixelsPerMm, 'f', 2).rightJustified(6, u'0').replace(u'.', u','));
        LarguraCustom->setText(QString::number(std::lround(sheetW_ / kPixelsPerMm)));
        PnCustom->adjustSize();
        PnCustom->move((width() - PnCustom->width()) / 2, (height() - PnCustom->height()) / 2);
        PnCustom->show();
        PnCustom->raise();
        AlturaCustom->setFocus();
        return;
    }
    sheetW_ = kPaperSize[index][0];
    sheetH_ = kPaperSize[index][1];
    heights_[Band::Header] = int(std::lround(sheetH_ * header));
    heights_[Band::Footer] = int(std::lround(sheetH_ * footer));
    CbPapel->setCurrentIndex(index);
    // This flag covers changes made through the toolbar and the size panel; modified_ covers those
    // made with the mouse.
    billsChanged_ = true;
    place();
}

// The text begins with a comma because the user's name is put in front of it. The edit may be
// null.
void FormDesigner::refuse(const QString& text, QLineEdit* at)
{
    ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + text, u"Valor Fora da Faixa"_s, u"OK"_s);
    if (at && at->isVisible())
        at->setFocus();
}

// Accepts sizes from 150 mm up; the edit masks set the upper end. A blank or unreadable value is
// refused like one that is too small.
bool FormDesigner::checkCustom()
{
    const std::optional<double> h = typedMm(AlturaCustom->text());
    const std::optional<double> w = typedMm(LarguraCustom->text());
    if (!h || *h < 150) {
        refuse(u", O valor da Altura não pode ser menor que 150 mm !!!"_s, AlturaCustom);
        return false;
    }
    if (!w || *w < 150) {
        refuse(u", O valor da Largura não pode ser menor que 150 mm !!!"_s, LarguraCustom);
        return false;
    }
    return true;
}

bool FormDesigner::applyCustom()
{
    if (!checkCustom())
        return false;
    const double header = bandHeight(Band::Header) / sheetH_, footer = bandHeight(Band::Footer) / sheetH_;
    // checkCustom() has made sure that both texts hold a number. The height keeps its fraction, so
    // 300,00 gives 1133.865, while the width is rounded, 210 giving 794.
    sheetH_ = *typedMm(AlturaCustom->text()) * kPixelsPerMm;
    sheetW_ = int(std::lround(*typedMm(LarguraCustom->text()) * kPixelsPerMm));
    heights_[Band::Header] = int(std::lround(sheetH_ * header));
    heights_[Band::Footer] = int(std::lround(sheetH_ * footer));
    CbPapel->setItemText(0, u"Custom - "_s + AlturaCustom->text() + u" x "_s + LarguraCustom->text());
    CbPapel->setCurrentIndex(0);
    billsChanged_ = true;
    PnCustom->hide();
    place();
    return true;
}

// Runs all its checks before the first write. On false the change flags stay set, so the close
// still asks; on true the screen has been loaded again from the row.
bool FormDesigner::save()
{
    const ui::WaitCursor wait;
    if (refusedUnread())
        return false;
    // A size panel left open with a value out of range stops the save and gets the focus.
    if (PnCustom->isVisible() && !checkCustom())
        return false;
    bool sizeRead = false;
    const int fontSize = FontSize ? FontSize->text().trimmed().toInt(&sizeRead) : 0;
    if (FontSize && !sizeRead) {
        refuse(u", O Tamanho da Fonte deve ser um número inteiro !!!"_s, FontSize);
        return false;
    }
    // The count is checked and written just while its panel is shown, that is, with the services
    // option on.
    const bool products = DbProdutos && !DbProdutos->parentWidget()->isHidden();
    if (products && !productsUnread_.isEmpty()) {
        ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + u", "_s + productsUnread_
                               + u". A Qtde Máxima Produtos mostrada não é a gravada: nada foi gravado, feche a janela e "
                                 u"abra-a de novo !!!"_s,
                           u"Erro"_s, u"ERRO"_s, 0, ui::clRed);
        return false;
    }
    // Has its own statement, ahead of the layout row, so a failure here leaves the layout
    // untouched.
    if (products
        && !hub_.sql().ExecNetworkSql(u"update configgr set NotaFiscalQtdeItens="_s
                                      + db::quote(QString::number(DbProdutos->text().trimmed().toInt())))) {
        refuseWrite(u"configgr"_s);
        return false;
    }
    // The update further down would change nothing in an empty table, so a row of column defaults
    // is added first.
    if (rowMissing_ && !hub_.sql().ExecLocalSql(u"insert into "_s + form_.table + u" () values ()"_s)) {
        refuseWrite(form_.table);
        return false;
    }
    // Cleared before the update, so that a retry after a failed update does not insert a second
    // row.
    rowMissing_ = false;
    QStringList set;
    const auto put = [&](const QString& column, const QString& value) { set << column + u"="_s + db::quote(value); };
    if (form_.paperList) {
        put(u"PapelLargura"_s, QString::number(sheetW_));
        // Four decimals are enough for paperOf() to recognise a listed height when it is read
        // back.
        put(u"PapelAlt"_s, QString::number(sheetH_, 'f', 4));
    } else {
        // Blank or unreadable millimetres are stored as 0.
        put(u"PapelAlt"_s, QString::number(typedMm(AlturaMm->text()).value_or(0), 'f', 4));
        put(u"PapelLargura"_s, QString::number(std::lround(typedMm(LarguraMm->text()).value_or(0))));
    }
    if (form_.bands) {
        put(u"CabecalhoTam"_s, QString::number(bandHeight(Band::Header)));
        put(u"RodapeTam"_s, QString::number(bandHeight(Band::Footer)));
        // A hidden services band keeps the height already stored.
        if (form_.services && !bands_[Band::Services]->isHidden())
            put(u"ServicoTam"_s, QString::number(bandHeight(Band::Services)));
    }
    // A typed 3 is stored as 5, and the load that follows puts the 5 on screen.
    if (FontSize)
        put(u"FonteSize"_s, QString::number(std::max(5, fontSize)));
    if (QtdeFat)
        put(form_.billColumn, QtdeFat->currentText());
    // Only columns found in the table are named, so borrowed lefts, tops and widths stay out of
    // the statement, which would fail on an unknown column.
    for (const DesignerField& f : fields_) {
        if (f.hasLeft)
            put(f.group + u"Left"_s, QString::number(f.left));
        if (f.hasTop)
            put(f.group + u"Top"_s, QString::number(f.top));
        if (f.hasWidth)
            put(f.group + u"Width"_s, QString::number(f.width));
    }
    put(u"Atualizado"_s, QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s));
    // One statement carries the whole layout, so it is stored completely or not at all. It has no
    // condition because the table is used as a single row.
    if (!hub_.sql().ExecLocalSql(u"update "_s + form_.table + u" set "_s + set.join(u','))) {
        refuseWrite(form_.table);
        return false;
    }
    modified_ = false;
    billsChanged_ = false;
    const int zoom = zoom_;
    // Shows what the table now holds instead of trusting the screen, and renews the time stamp.
    load();
    setZoom(zoom);
    return true;
}

// Forms with services ask for quantities and finish in the QtdeSiga handler; the others go
// straight on to the test.
void FormDesigner::startTest(bool preview)
{
    if (refusedUnread())
        return;
    testPreview_ = preview;
    if (form_.services) {
        // The number of services is asked for just when the stored option prints them.
        QtdeServicos->parentWidget()->setVisible(stored(u"ImprimeServico"_s) == u"T"_s);
        PnQtde->adjustSize();
        PnQtde->move((width() - PnQtde->width()) / 2, (height() - PnQtde->height()) / 2);
        PnQtde->show();
        PnQtde->raise();
        QtdeProdutos->setFocus();
        return;
    }
    const ui::WaitCursor wait;
    if (form_.saveBeforeTest && !save())
        return;
    if (form_.testPrint)
        form_.testPrint(*this, preview);
}

void FormDesigner::keyPressEvent(QKeyEvent* event)
{
    hub_.clock().restartIdleTimer();
    if (event->key() == Qt::Key_Escape) {
        // The first Esc closes an open panel; without one it closes the window, which passes
        // through closeEvent().
        if (PnCustom->isVisible() || PnQtde->isVisible()) {
            PnCustom->hide();
            PnQtde->hide();
        } else {
            close();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormDesigner::closeEvent(QCloseEvent* event)
{
    // nothing to offer to store over a row that was not read: the box says so
    if ((modified_ || billsChanged_) && refusedUnread()) {
        // refusedUnread() has already explained that nothing can be stored, so the window closes
        // without the question.
        event->accept();
        return;
    }
    if (modified_ || billsChanged_) {
        const QString answer =
            ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario)
                                   + u", O Lay-Out foi Alterado deseja grava-lo ?"_s,
                               u"Responda-me"_s, u"?"_s, 0, form_.className == u"TDefineCarne"_s ? ui::clYellow : ui::clBlack);
        // A failed save keeps the window open with the changes still in it. Any answer other than
        // SIM drops them, though ticks and the font face were stored when they were chosen.
        if (answer == u"SIM"_s && !save()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace printing::internal::designer
