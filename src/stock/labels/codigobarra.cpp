/*
 * Lets the user edit a list of products in the work table `detalhe` and turns it into a sheet of
 * barcode labels shown in a preview. The grid writes through the query CpEtiqueta, while the
 * print, serial and clear steps change the same table by direct SQL, so a pending line is posted
 * or cancelled before them and the list is reopened after them. Printing goes from `detalhe`
 * through packLabels into the table `codbarra`, which printSheet reads back. MostraCpEtiqueta
 * loads the label settings before the screen is used. gerarEtiquetas, a free function, fills
 * `detalhe` from the product register, using the column `codbarra` of `estoque` as the number of
 * labels per product.
 */
#include "stock/labels/codigobarra.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/activity.h"
#include "platform/ui/cursor.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "printing/api/preview.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock::internal {

namespace {

// The statement ends without an order because openList appends one. `recno`, `empresa` and
// `numero` have no grid column, but BtEtiquetaSerialClick reads them from the same query.
const QString kListSql = u"select recno,empresa,lote,numero,codigo,descricao,precovenda,precounitario,desconto,acrescimo,qtde,"
                         "codigofornecedor,fantasia,extra1,extra2,local from detalhe"_s;

} // namespace

// Builds the grid, the buttons and the option tabs. The query only gets its connection here;
// prepare opens it, so the grid has no rows until MostraCpEtiqueta runs.
TCodigoBarra::TCodigoBarra(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"TCodigoBarra"_s);
    // Qt deletes the screen once it is closed, so it must be created with new and no pointer to it
    // may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(u" Geração de Etiqueta para Produto"_s);
    CpEtiqueta.setConnection(&hub_.Tmp);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);

    DbgCpEtiqueta = new QTableView(this);
    DbgCpEtiqueta->setObjectName(u"DbgCpEtiqueta"_s);
    model = new ui::QueryGridModel(this);
    auto price = [](const db::Field& f) { return report::BandedReport::formatNumber(f.asFloat(), 2); };
    // The product code must stay the first column: prepare colours title 0 as the sort column and
    // BtEtiquetaIncluirClick puts the cursor on column 0 of a new line.
    model->bind(CpEtiqueta, {{.field = u"codigo"_s, .title = u"Código"_s, .editable = true},
                             {.field = u"codigofornecedor"_s, .title = u"Cód Fab"_s, .editable = true},
                             {.field = u"descricao"_s, .title = u"Descrição"_s},
                             {.field = u"qtde"_s, .title = u"Qtde"_s, .editable = true},
                             {.field = u"precovenda"_s, .title = u"R$ 1"_s, .alignment = int(Qt::AlignRight | Qt::AlignVCenter), .text = price},
                             {.field = u"precounitario"_s, .title = u"R$ 2"_s, .editable = true, .alignment = int(Qt::AlignRight | Qt::AlignVCenter), .text = price},
                             {.field = u"desconto"_s, .title = u"R$ 3"_s, .editable = true, .alignment = int(Qt::AlignRight | Qt::AlignVCenter), .text = price},
                             {.field = u"acrescimo"_s, .title = u"R$ 4"_s, .editable = true, .alignment = int(Qt::AlignRight | Qt::AlignVCenter), .text = price},
                             {.field = u"lote"_s, .title = u"lote"_s}});
    model->setCellEditor([this](int row, const QString& field, const QString& text) {
        // Grid rows count from 0 and the query's records from 1, so grid row 0 is record 1. A row
        // the query cannot reach is refused.
        if (!CpEtiqueta.moveTo(row + 1))
            return false;
        setLineText(field, text);
        return true;
    });
    // Read-only columns on silver.
    model->setCellRule([this](int, int column, int role) -> QVariant {
        if (role == Qt::BackgroundRole)
            return model->columns()[size_t(column)].editable ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        return {};
    });
    DbgCpEtiqueta->setModel(model);
    DbgCpEtiqueta->setStyleSheet(u"QTableView::item:selected:focus { background: yellow; color: black; }"_s);
    DbgCpEtiqueta->setMinimumHeight(300);
    connect(DbgCpEtiqueta->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        ui::runGuarded([&] {
            // A click on a title sorts by that column's field, and the title is coloured only
            // after the reopening has succeeded.
            openList(model->fieldName(column));
            shell::ColorGridTitles(DbgCpEtiqueta, ui::clGreen, ui::clWhite, column);
        });
    });
    box->addWidget(DbgCpEtiqueta, 1);

    using namespace ui::layout;
    // One entry per button, shown left to right in this order. The names are also the keys of
    // `buttons`, where the Esc button is looked up below.
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        void (TCodigoBarra::*slot)();
    } list[] = {{"BtEtiquetaIncluir", "Incluir", "Incluir Etiqueta", &TCodigoBarra::BtEtiquetaIncluirClick},
                {"BtEtiquetaExcluir", "Excluir", "Excluir", &TCodigoBarra::BtEtiquetaExcluirClick},
                {"BtEtiquetaSalvar", "Salvar", "Gravar", &TCodigoBarra::BtEtiquetaSalvarClick},
                {"BtEtiquetaLimpar", "Apagar Tudo", "Apagar Tudo", &TCodigoBarra::BtEtiquetaLimparClick},
                {"BtEtiquetaSerial", "Gerar Serial", "Gerar etiqueta em função do número de série", &TCodigoBarra::BtEtiquetaSerialClick},
                {"BtEtiquetaSiga", "Siga", "Executar", &TCodigoBarra::BtEtiquetaSigaClick},
                {"BtEtiquetaSaida", "Esc", "Saída", &TCodigoBarra::BtEtiquetaSaidaClick}};
    auto* row = new QHBoxLayout;
    for (const auto& b : list) {
        // The buttons take no focus, so a click on "Siga" may come while a font size is still
        // being typed; options() applies the lower limits itself for that reason.
        QPushButton* button = ui::button(this, QString::fromLatin1(b.name), QString::fromUtf8(b.caption), Qt::NoFocus);
        button->setToolTip(QString::fromUtf8(b.hint));
        // In a Qt dialog an auto-default button would be pressed by Enter, which the user also
        // types to finish a cell or a field.
        button->setAutoDefault(false);
        // The slot is copied into the lambda because `list` is a local array that is gone when the
        // constructor ends.
        connect(button, &QPushButton::clicked, this, [this, slot = b.slot] { ui::runGuarded([&] { (this->*slot)(); }); });
        buttons.insert(button->objectName(), button);
        row->addWidget(button);
    }
    setEscapeButton(buttons.value(u"BtEtiquetaSaida"_s));
    // The workstation is not idle while the generator is used.
    ui::watchActivity(this, [this] { hub_.clock().restartIdleTimer(); });
    box->addLayout(row);

    FontSize = ui::edit(this, u"FontSize"_s, 40);
    // The sizes set here are only starting values; prepare replaces both with the stored settings.
    FontSize->setText(u"7"_s);
    Opcoes = new QTabWidget(this);
    Opcoes->setObjectName(u"Opcoes"_s);
    auto* padrao = new QWidget;
    FontSizePreco = ui::edit(padrao, u"FontSizePreco"_s, 40);
    FontSizePreco->setText(u"7"_s);
    CkLocal = new QCheckBox(u"Imprima a Localização no Lugar do Código de Fábrica"_s, padrao);
    CkLinha = new QCheckBox(u"Imprima Linha entre as Etiquetas"_s, padrao);
    CkSemPreco = new QCheckBox(u"Não Imprimir Preço"_s, padrao);
    CkFabrica = new QCheckBox(u"Imprima Código de Fábrica"_s, padrao);
    // The two radio buttons exclude each other because they share the parent `padrao`; giving one
    // another parent would let both be checked.
    CkCodigoInterno = new QRadioButton(u"Em Função do Código Interno"_s, padrao);
    CkCodigoFabrica = new QRadioButton(u"Em Função do Código Fábrica"_s, padrao);
    CkCodigoInterno->setChecked(true);
    Grid{Margins{4, 4, 4, 4}, Row{ui::label(padrao, u"LbFontSizePreco"_s, u"Tamanho Letra Preço"_s), FontSizePreco, Stretch{}},
         CkLocal, br, CkCodigoInterno, CkLinha, br, CkCodigoFabrica, CkSemPreco, br, Space{}, CkFabrica}
        .attachTo(padrao);
    Opcoes->addTab(padrao, u"Padrão"_s);
    auto* precos = new QWidget;
    static const char* defaults[] = {"Preço de Venda", "Preço Promoção", "Preço de Revenda", "Promoção de Revenda"};
    static const char* captions[] = {"Descriçao Preço 1", "Descriçao Preço 2", "Descriçao Preço 3", "Descriçao Preço 3"};
    auto* grid = new QGridLayout(precos);
    for (int i = 0; i < 4; ++i) {
        Legenda[i] = ui::edit(precos, u"Legenda%1"_s.arg(i + 1), 140);
        Legenda[i]->setText(QString::fromUtf8(defaults[i]));
        Parcelas[i] = ui::edit(precos, u"Parcelas%1"_s.arg(i + 1), 40);
        Parcelas[i]->setText(u"1"_s);
        // Two prices a row.
        const int row = (i / 2) * 2, column = (i % 2) * 2;
        // Each price takes two grid rows and two columns: for i = 3, row and column are both 2, so
        // the caption goes to (2,2), its text to (3,2) and the instalments to (3,3).
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), precos), row, column);
        grid->addWidget(Legenda[i], row + 1, column);
        grid->addWidget(new QLabel(u"Qtde Parcelas"_s, precos), row, column + 1);
        grid->addWidget(Parcelas[i], row + 1, column + 1);
    }
    Opcoes->addTab(precos, u"Vários Preços"_s);
    auto* options = new QHBoxLayout;
    options->addWidget(ui::label(this, u"LbFontSize"_s, u"Tamanho Letra"_s));
    options->addWidget(FontSize);
    options->addWidget(Opcoes, 1);
    box->addLayout(options);
    // Leaving a font-size, caption or instalment field sets the general
    // font size to its own value, at least 4.
    for (QLineEdit* e : {FontSize, FontSizePreco, Legenda[0], Legenda[1], Legenda[2], Legenda[3], Parcelas[0], Parcelas[1],
                         Parcelas[2], Parcelas[3]})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // A typed 2 becomes 4 and a 9 stays 9. The handler rewrites FontSize even when another
            // of these fields was left.
            FontSize->setText(QString::number(std::max<qint64>(4, shell::ParseIntegerText(FontSize->text()))));
        });
    resize(900, 560);
    shell::ConnectHelpTopics(this, hub_);
}

// The user's nickname, read from the settings at each call, with which the messages of this screen
// begin.
QString TCodigoBarra::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

// Reads the stored label settings again and overwrites both font sizes on the screen, so sizes
// typed but not stored are lost. Both prepare and the test print call it.
void TCodigoBarra::CargaConfiguracaoEtiqueta()
{
    settings = LabelSettings::load(hub_);
    FontSizePreco->setText(settings.EtqFontePreco);
    FontSize->setText(settings.EtqFonte);
}

// Reopens the list in the given order. The order goes into the SQL unquoted, so it must be a
// column of `detalhe` and never typed text.
void TCodigoBarra::openList(const QString& order)
{
    CpEtiqueta.close();
    hub_.sql().OpenQueryRetrying(CpEtiqueta, hub_.Tmp, kListSql + u" order by "_s + order, true);
    // The quantity check hangs on this handler: every post made through CpEtiqueta passes it, but
    // direct SQL on `detalhe` does not.
    CpEtiqueta.events.beforePost = [this](db::Query&) { beforePost(); };
    model->reload();
}

// Must run before the screen is shown, since printing relies on the settings it loads and the
// buttons on the open query.
void TCodigoBarra::prepare()
{
    ui::WaitCursor wait;
    CargaConfiguracaoEtiqueta();
    // Lines without a description, such as those left when no product was chosen for them, are
    // dropped before the list is opened.
    hub_.sql().ExecTmpSql(u"delete from detalhe where descricao='' or descricao is null"_s);
    openList();
    shell::ColorGridTitles(DbgCpEtiqueta, ui::clGreen, ui::clWhite, 0);
}

// Prepares the list, then centres the window in the space below a strip `Altura` high. Modal, the
// call returns when the screen is closed; otherwise it returns at once.
void TCodigoBarra::MostraCpEtiqueta(bool modal)
{
    prepare();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int offset = shell::cfg::text(hub_.settings, shell::cfg::Altura).toInt();
    // With 1920 x 1040 available and an offset of 100, a 900 x 560 window keeps its size and goes
    // to x = (1920 - 900) / 2 = 510 and y = 100 + (1040 - 100 - 560) / 2 = 290. The max(0, ...)
    // keeps it from starting above or left of that space.
    const QSize size = this->size().boundedTo(screen.size() - QSize(0, offset));
    resize(size);
    move(screen.x() + std::max(0, (screen.width() - width()) / 2),
         screen.y() + offset + std::max(0, (screen.height() - offset - height()) / 2));
    if (modal)
        exec();
    else
        show();
}

// Takes the options as they stand on the screen at the moment of the call; nothing is cached. The
// general font size is at least 4 and the price size at least 1, while the instalments pass as
// typed.
LabelOptions TCodigoBarra::options() const
{
    LabelOptions o;
    o.localNoLugarDoFabricante = CkLocal->isChecked();
    o.linhaEntreEtiquetas = CkLinha->isChecked();
    o.naoImprimirPreco = CkSemPreco->isChecked();
    o.codigoDeFabrica = CkFabrica->isChecked();
    o.fonte = int(std::max<qint64>(4, shell::ParseIntegerText(FontSize->text())));
    o.fontePreco = int(std::max<qint64>(1, shell::ParseIntegerText(FontSizePreco->text())));
    for (int i = 0; i < 4; ++i) {
        o.legendas[size_t(i)] = Legenda[i]->text();
        o.parcelas[size_t(i)] = int(shell::ParseIntegerText(Parcelas[i]->text()));
    }
    return o;
}

// Applies one edited cell to the current line. A code, internal or from the factory, is looked up
// in `estoque` and fills the rest of the line; other fields are taken as amounts.
void TCodigoBarra::setLineText(const QString& field, const QString& text)
{
    const QString f = field.toLower();
    // Fields can be set only in edit or insert state. A line just appended is already in it and
    // must not be put into edit again.
    if (!editing(CpEtiqueta))
        CpEtiqueta.edit();
    if (f == u"codigo"_s || f == u"codigofornecedor"_s) {
        const bool byCode = f == u"codigo"_s;
        db::Query p(&hub_.ZivaraRede);
        // The column name can go in unquoted because f is one of the two names tested above; the
        // typed text is quoted.
        hub_.sql().OpenQueryRetrying(p, hub_.ZivaraRede,
                                     u"select codigo,codigofornecedor,descricao,precovenda from estoque where "_s + f + u"="_s
                                         + db::quote(text.trimmed()) + u" limit 1"_s,
                                     true);
        if (!p.isOpen() || p.isEmpty()) {
            ui::ShowMessageBox(nick() + (byCode ? u" código não encontrado !!!"_s : u" código fornecedor não encontrado !!!"_s),
                               u"Atenção"_s, u"OK"_s);
            // Control must not go past this point, since the lines below read the first row of a
            // result that has none.
            ui::quietAbort();
        }
        CpEtiqueta.fieldByName(f).setAsString(text.trimmed());
        // Choosing a product sets the quantity back to 1, so a quantity typed before the code is
        // replaced.
        CpEtiqueta.fieldByName(u"qtde"_s).setAsFloat(1);
        CpEtiqueta.fieldByName(u"descricao"_s).setAsString(p.field(2).asString());
        // The other code is filled from the product: a typed `codigo` takes field 1, the factory
        // code, and a typed `codigofornecedor` takes field 0, the internal one. The numbers follow
        // the select list above.
        CpEtiqueta.fieldByName(byCode ? u"codigofornecedor"_s : u"codigo"_s).setAsString(p.field(byCode ? 1 : 0).asString());
        CpEtiqueta.fieldByName(u"precovenda"_s).setAsFloat(p.field(3).asFloat());
    } else {
        CpEtiqueta.fieldByName(f).setAsFloat(shell::ValidTypedAmount(text, f == u"qtde"_s ? u"Qtde"_s : u"Preço"_s, nullptr, true));
    }
    model->refreshCurrent();
}

// Stops a post whose quantity is 0 or less by aborting it, so the line stays unsaved; 0.5 would
// pass.
void TCodigoBarra::beforePost()
{
    if (CpEtiqueta.fieldByName(u"qtde"_s).asFloat() <= 0) {
        ui::ShowMessageBox(nick() + u", quantidade não pode ser menor ou igual a zero !!!"_s, u"Atenção"_s, u"OK"_s);
        DbgCpEtiqueta->setFocus();
        ui::quietAbort();
    }
}

void TCodigoBarra::BtEtiquetaIncluirClick()
{
    // The pending line is posted first. If its quantity is refused, the abort ends the click here
    // and no new line is added.
    if (editing(CpEtiqueta))
        CpEtiqueta.post();
    CpEtiqueta.append();
    model->reload();
    DbgCpEtiqueta->setFocus();
    // recNo counts from 1 and the model from 0; the max keeps the row valid when recNo is 0.
    DbgCpEtiqueta->setCurrentIndex(model->index(std::max(0, CpEtiqueta.recNo() - 1), 0));
}

void TCodigoBarra::BtEtiquetaExcluirClick()
{
    // The pending change is cancelled rather than posted, so the quantity check cannot stand in
    // the way of a deletion.
    if (editing(CpEtiqueta))
        CpEtiqueta.cancel();
    if (CpEtiqueta.isEmpty())
        return;
    CpEtiqueta.remove();
    model->reload();
}

void TCodigoBarra::BtEtiquetaSalvarClick()
{
    if (editing(CpEtiqueta)) {
        CpEtiqueta.post();
        model->reload();
    }
}

void TCodigoBarra::BtEtiquetaLimparClick()
{
    // Only the answer "SIM" goes on; any other leaves the list as it is.
    if (ui::ShowMessageBox(nick() + u", deseja realmente apagar todos os registros de geração de etiquetas ?"_s, u"Responda-me"_s,
                           u"?"_s)
        != u"SIM"_s)
        return;
    if (editing(CpEtiqueta))
        CpEtiqueta.cancel();
    hub_.sql().ExecTmpSql(u"delete from detalhe"_s);
    openList();
}

// Replaces each line by one line per serial number that `seriecp` holds for its document, company
// and code. A line with three serials becomes three lines of quantity 1, whatever its own quantity
// was.
void TCodigoBarra::BtEtiquetaSerialClick()
{
    if (editing(CpEtiqueta))
        CpEtiqueta.post();
    struct Line {
        QString recno, empresa, numero, codigo;
    };
    // The lines are copied out first, so the inserts and deletes below do not disturb the walk
    // through the query.
    std::vector<Line> lines;
    for (CpEtiqueta.first(); !CpEtiqueta.eof(); CpEtiqueta.next())
        if (CpEtiqueta.textOf(u"lote"_s) != u"Serie"_s)
            lines.push_back({CpEtiqueta.textOf(u"recno"_s), CpEtiqueta.textOf(u"empresa"_s), CpEtiqueta.textOf(u"numero"_s),
                             CpEtiqueta.textOf(u"codigo"_s)});
    for (const Line& line : lines) {
        db::Query product(&hub_.ZivaraRede);
        // A line whose product is not found for its company stays in the list unchanged.
        if (!hub_.sql().OpenQueryRetrying(product, hub_.ZivaraRede,
                                          u"select descricao,precovenda from estoque where codigo="_s + db::quote(line.codigo)
                                              + u" and empresa="_s + db::quote(line.empresa) + u" limit 1"_s,
                                          true)
            || product.isEmpty())
            continue;
        db::Query serials(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(serials, hub_.ZivaraRede,
                                          u"select Numero,CodigoBarra from seriecp where Empresa="_s + db::quote(line.empresa)
                                              + u" and Numero="_s + db::quote(line.numero) + u" and Codigo="_s + db::quote(line.codigo),
                                          true))
            continue;
        QStringList rows;
        for (serials.first(); !serials.eof(); serials.next()) {
            const QString serial = serials.field(1).asString();
            // The serial goes into both code columns, so the label carries it whether it is
            // printed by internal or by factory code.
            rows << u"("_s + db::quote(serials.field(0).asString()) + u","_s + db::quote(line.empresa) + u","_s + db::quote(serial)
                        + u","_s + db::quote(serial) + u","_s + db::quote(product.field(0).asString()) + u","_s
                        + db::sqlNumber(product.field(1).asFloat()) + u",'Serie',1)"_s;
        }
        // Without serials the original line is kept, and an insert with an empty values list would
        // not be valid SQL.
        if (rows.isEmpty())
            continue;
        hub_.sql().ExecTmpSql(u"insert into detalhe (numero,empresa,codigo,codigofornecedor,descricao,precovenda,lote,qtde) values "_s
                              + rows.join(u','));
        hub_.sql().ExecTmpSql(u"delete from detalhe where recno="_s + db::quote(line.recno));
    }
    openList();
    CpEtiqueta.first();
}

void TCodigoBarra::BtEtiquetaSaidaClick() { close(); }

// Prints the list: posts the pending line, checks the codes, packs the labels into `codbarra` and
// previews the sheet. With `testRun` set, sample labels are printed instead and `detalhe` is not
// touched.
void TCodigoBarra::BtEtiquetaSigaClick()
{
    if (testRun) {
        SigaCpTeste();
        return;
    }
    if (editing(CpEtiqueta))
        CpEtiqueta.post();
    ui::WaitCursor wait;
    // The factory code is written over `codigo` in the table itself, so the reopened list shows it
    // as well. It must happen before readLabelLines, which supplies the codes to print.
    if (CkCodigoFabrica->isChecked())
        hub_.sql().ExecTmpSql(u"update detalhe set codigo=codigofornecedor"_s);
    openList();
    const LabelOptions o = options();
    const std::vector<LabelLine> lines = readLabelLines(hub_);
    // A code the barcode cannot carry whole is refused before any sheet is
    // built: a label a scanner reads as another code is worse than none.
    const QString undrawable = undrawableCode(lines, o.codigoDeFabrica);
    if (!undrawable.isEmpty()) {
        // The message waits for the user, so the normal pointer is put back before it appears.
        QApplication::restoreOverrideCursor();
        ui::ShowMessageBox(nick() + u", o código \""_s + undrawable
                               + u"\" não pode ser impresso em código de barras (use letras maiúsculas, algarismos, espaço ou - . $ / + %)."_s,
                           u"Atenção"_s, u"OK"_s);
        return;
    }
    // The rows must be in `codbarra` before printSheet, which takes its data from that table and
    // not from the grid.
    writeSheetRows(hub_, packLabels(lines, settings.ImpressoraBarra, int(shell::ParseIntegerText(settings.QtdeColunas)), o.parcelas));
    printSheet();
}

// Reloads the settings first, so the sample shows them as they are stored now. No code check is
// made, as the rows come from sampleRows and not from the user.
void TCodigoBarra::SigaCpTeste()
{
    CargaConfiguracaoEtiqueta();
    writeSheetRows(hub_, sampleRows());
    printSheet();
}

// Shared last step of the real and the test print: builds the sheet from whatever `codbarra`
// holds. Nothing is shown when the table cannot be opened or no sheet results.
void TCodigoBarra::printSheet()
{
    db::Query rows(&hub_.Tmp);
    if (!hub_.sql().OpenQueryRetrying(rows, hub_.Tmp, u"select * from codbarra"_s, true))
        return;
    lastSheet = buildSheet(settings, options(), rows);
    if (lastSheet)
        printing::PreVisualizaNovo(this, lastSheet, u"V"_s);
    CpEtiqueta.first();
}

// ------------------------------------------------------------ from the register

QString gerarEtiquetas(shell::HubContext& hub, const LabelGeneration& g, const QString& productColumns,
                       const QString& registerSql, const std::function<void(const QString&)>& selected)
{
    // Works in three steps: set the label counts in `estoque`, select the products with a count
    // above 0, and list them in `detalhe`. The selection's SQL is returned in every case, also
    // after a failure, so the result does not tell whether the lines were listed.
    hub.sql().ClearWorkTable(u"detalhe"_s, u"tmp"_s);
    hub.sql().ClearWorkTable(u"codbarra"_s, u"tmp"_s);
    if (g.compras || g.entradas) {
        // Purchases alone select Tipo 2, entries alone Tipo 4, and both together either one.
        QString condition = g.compras && g.entradas ? u"(v.Tipo=4 or v.Tipo=2)"_s : g.compras ? u"(v.Tipo=2)"_s : u"(v.Tipo=4)"_s;
        // The first two characters of the date tell whether there is one: "05" adds the limit,
        // "00" leaves the period open on that side.
        if (shell::ParseIntegerText(g.inicio.left(2)) != 0)
            condition += u" and v.Data>="_s + shell::FormatSqlDate(g.inicio);
        if (shell::ParseIntegerText(g.fim.left(2)) != 0)
            condition += u" and v.Data<="_s + shell::FormatSqlDate(g.fim);
        // Old counts are cleared first, or products outside the period would keep theirs and be
        // listed too. Each document line is cut to a whole number before the sum: 2.7 and 1.5 give
        // 2 + 1 = 3, not 4.
        hub.sql().ExecNetworkSql(u"update estoque set codbarra=0"_s);
        // Every document of the period adds its quantities.
        hub.sql().ExecNetworkSql(u"update estoque e join (select d.codigo,d.empresa,sum(truncate(d.qtde,0)) q from vendadet d "
                                 "join venda v on v.Numero=d.Numero and v.Empresa=d.Empresa where "_s
                                 + condition + u" group by d.codigo,d.empresa) s on s.codigo=e.codigo and s.empresa=e.empresa "
                                               "set e.codbarra=s.q"_s);
    }
    // Comes after the sums and overwrites them, so each product gets one label. When neither this
    // nor a document kind is chosen, the counts already in `estoque` are used.
    if (g.umaPorProduto)
        hub.sql().ExecNetworkSql(u"update estoque set codbarra=1"_s);
    QString selection = u"select "_s + productColumns + u" from estoque where CodBarra>0"_s;
    // The register's filter is added to the selection: from "... where ativo='S' order by codigo"
    // the text after "where " is taken, its order included. The 6 is the length of "where ", and
    // at most 300 characters are copied.
    const qsizetype where = registerSql.indexOf(u"where "_s, 0, Qt::CaseInsensitive);
    if (where >= 0)
        selection += u" and "_s + registerSql.mid(where + 6, 300);
    db::Query products(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(products, hub.ZivaraRede, selection, true))
        return selection;
    // The caller receives the selection only once it has opened, and before the counts are set
    // back to 0 below; run later, the same SQL could find nothing.
    if (selected)
        selected(selection);
    hub.sql().ClearWorkTable(u"detalhe"_s, u"tmp"_s);
    QStringList rows, zeroed;
    const QString company = shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa);
    for (products.first(); !products.eof(); products.next()) {
        // The label's own description is preferred; one that is empty or only blanks gives way to
        // the product's description.
        const QString label = products.textOf(u"descricaoetiqueta"_s).trimmed();
        const int count = int(products.fieldByName(u"CODBARRA"_s).asInteger());
        // The values must stay in the order of the column list of the insert below, where the
        // company's name goes into `fantasia`. `productColumns` has to contain each column read
        // here.
        rows << u"("_s
                    + QStringList{db::quote(products.textOf(g.codigoFabrica ? u"CODIGOFORNECEDOR"_s : u"CODIGO"_s)),
                                  db::quote(products.textOf(u"CODIGOFORNECEDOR"_s)),
                                  db::quote(label.isEmpty() ? products.textOf(u"DESCRICAO"_s) : label),
                                  db::quote(products.textOf(u"LOCALIZACAO"_s)), db::quote(company),
                                  db::quote(products.textOf(u"ESTOQUEEXTRA1"_s)), db::quote(products.textOf(u"ESTOQUEEXTRA2"_s)),
                                  db::sqlNumber(products.fieldByName(u"PRECOVENDA"_s).asFloat()), QString::number(count)}
                          .join(u',')
                    + u")"_s;
        // The products are only noted here; their counts are set back after all the lines have
        // been inserted.
        if (g.zerar && count > 0)
            zeroed << db::quote(products.textOf(u"RECNO"_s));
    }
    // The rows go in blocks of 500, so 1200 rows take three inserts of 500, 500 and 200, and no
    // rows take none. If one fails, the earlier blocks stay in `detalhe`.
    for (qsizetype at = 0; at < rows.size(); at += 500)
        if (!hub.sql().ExecTmpSql(u"insert into detalhe (codigo,codigofornecedor,descricao,local,fantasia,extra1,extra2,precovenda,qtde) "
                                  "values "_s
                                  + rows.mid(at, 500).join(u','))) {
            // The counts stay for a next run: the labels were not all listed.
            ui::ShowMessageBox(shell::currentNickname()
                                   + u", não foi possível preparar a lista de etiquetas, a quantidade de etiquetas no estoque "
                                     "não foi zerada: verifique a conexão e gere as etiquetas de novo !!!"_s,
                               u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            return selection;
        }
    // An empty list would give "in ()", which is not valid SQL.
    if (!zeroed.isEmpty())
        hub.sql().ExecNetworkSql(u"update estoque set codbarra=0 where recno in ("_s + zeroed.join(u',') + u")"_s);
    return selection;
}

} // namespace stock::internal
