// The filter panel of the product register: its general and video-shop
// pages, the list read again on its condition.
#include "stock/product/screen/estoquecadastro.h"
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
// Builds the panel once and leaves it hidden. Each typed field goes into filterEdits under its
// object name, and FiltroSigaClick, LimpaCamposClick and FiltroOffClick find the controls again by
// that name alone. A name changed here must change there too, because QHash::value() gives a null
// pointer for an unknown key and the callers use the result without testing it.
void TEstoqueCadastro::buildFilterPanel()
{
    PnFiltro = ui::panel(this, u"PnFiltro"_s);
    PnFiltro->setFrameShape(QFrame::Box);
    PnFiltro->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(PnFiltro);
    FiltroPaginas = new QTabWidget(PnFiltro);
    FiltroPaginas->setObjectName(u"PgFiltro"_s);
    outer->addWidget(FiltroPaginas);
    auto* general = new QWidget(FiltroPaginas);
    general->setObjectName(u"PgFiltroGeral"_s);
    FiltroPaginas->addTab(general, u"Filtro Geral"_s);
    auto* grid = new QGridLayout(general);
    // Each row holds the object name, which is also the key in filterEdits, and the caption. Names
    // are plain Latin-1, while captions carry accents and so go through fromUtf8.
    const char* const fields[][2] = {
        {"CodigoFiltro", "Código "}, {"DescricaoFiltro", "Descrição Resumida do Produto"},
        {"CodigoFabricaFiltro", "Código de Fábrica"}, {"FornecedorFiltro", "Nome do Fornecedor ( Enter Adiciona )"},
        {"GrupoFiltro", "Grupo"}, {"SubGrupoFiltro", "Sub-Grupo"}, {"Extra1Filtro", "Extra1"}, {"Extra2Filtro", "Extra2"},
        {"Extra3Filtro", "Extra3"}, {"LocalFiltro", "Local"}, {"VendaMenor", "Preço de Venda Menor"},
        {"VendaMaior", "Preço de Venda Maior"}, {"CompraMenor", "Preço de Compra Menor"},
        {"CompraMaior", "Preço de Compra Maior"}, {"AtualizadoInicio", "Atualização Início"},
        {"AtualizadoFim", "Atualização Fim"}, {"CompraInicio", "Última Compra Início"}, {"CompraFim", "Última Compra Fim"}};
    int i = 0;
    for (const auto& f : fields) {
        const QString name = QString::fromLatin1(f[0]);
        QLineEdit* e = ui::edit(PnFiltro, name);
        QLabel* l = ui::label(PnFiltro, u"Lb"_s + name, QString::fromUtf8(f[1]));
        l->setBuddy(e);
        // Three fields to a line, each taking two grid rows: the label above, the control below.
        // Field 7, for instance, has its label at row 7 / 3 * 2 = 4, column 1, and its edit at row
        // 5.
        grid->addWidget(l, i / 3 * 2, i % 3);
        // Of the names in the table, just the four date fields match this test. A new field whose
        // name contains "Inicio" or ends in "Fim" would get a calendar as well.
        if (name.contains(u"Inicio"_s) || name.endsWith(u"Fim"_s)) {
            // A date takes its calendar beside it.
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(shell::calendarButton(hub_, this, PnFiltro, e, {}));
            grid->addLayout(row, i / 3 * 2 + 1, i % 3);
        } else {
            grid->addWidget(e, i / 3 * 2 + 1, i % 3);
        }
        filterEdits.insert(name, e);
        ++i;
    }
    // With this mask an untouched date does not read as an empty string: text() keeps the
    // separators and gives "//". That is what FiltroSigaClick passes on for a date left blank.
    for (const char* date : {"AtualizadoInicio", "AtualizadoFim", "CompraInicio", "CompraFim"})
        filterEdits.value(QString::fromLatin1(date))->setInputMask(u"99/99/9999"_s);
    // First free grid row, with the number of lines rounded up so that a partly filled last line
    // still counts. The 18 fields give (18 + 2) / 3 * 2 = 12, right after rows 0 to 11.
    int row = (i + 2) / 3 * 2;
    // The lambda reads row by reference, so the calls must come before row moves on: the captions
    // then land in row 12 and the combos in row 13.
    const auto combo = [&](const char* name, const char* caption, const QStringList& items, int column) {
        QComboBox* c = ui::combo(PnFiltro, QString::fromLatin1(name));
        c->addItems(items);
        grid->addWidget(ui::label(PnFiltro, u"Lb"_s + QString::fromLatin1(name), QString::fromUtf8(caption)), row, column);
        grid->addWidget(c, row + 1, column);
        return c;
    };
    FiltroPesavel = combo("FiltroPesavel", "Produto Pesável", {u"N"_s, u"S"_s}, 0);
    // Adding items to an empty combo selects the first one. Going back to -1 leaves the text
    // empty, so neither "N" nor "S" is asked for until the user picks one.
    FiltroPesavel->setCurrentIndex(-1);
    // Stays on its first item, so the condition is built with "S" unless the user changes it.
    // LimpaCamposClick returns to this same item by its index 0, which ties it to the order given
    // here.
    FiltroAtivo = combo("FiltroAtivo", "Ativo S/N", {u"S"_s, u"N"_s, u"Ambos"_s}, 1);
    FiltroTipo = combo("FiltroTipo", "Tipo de Produto",
                       {QString(), u"Consumo"_s, u"Locação"_s, u"Matéria Prima"_s, u"Patrimônio"_s, u"Produto"_s, u"Serviço"_s}, 2);
    row += 2;
    FornecedorLista = new QPlainTextEdit(PnFiltro);
    FornecedorLista->setObjectName(u"FornecedorLista"_s);
    FornecedorLista->setMaximumHeight(60);
    grid->addWidget(FornecedorLista, row, 0);
    CbEmpresaEstoque = new QListWidget(PnFiltro);
    CbEmpresaEstoque->setObjectName(u"CbEmpresaEstoque"_s);
    CbEmpresaEstoque->setMaximumHeight(60);
    // companies_ has to be filled before the panel is built, since the list is not read again
    // here. Each company starts checked.
    for (const QString& company : companies_) {
        auto* item = new QListWidgetItem(company, CbEmpresaEstoque);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    grid->addWidget(CbEmpresaEstoque, row, 1);
    auto* balances = new QVBoxLayout;
    for (const char* choice : {"Abaixo do Mínimo", "Saldo Zerado", "Saldo Negativo", "Todos os Tipos", "Saldo Positivo",
                               "Saldo = Mínimo", "Diferente de Zero"}) {
        auto* radio = new QRadioButton(QString::fromUtf8(choice), PnFiltro);
        radio->setChecked(qstrcmp(choice, "Todos os Tipos") == 0);
        saldoChoices << radio;
        balances->addWidget(radio);
    }
    grid->addLayout(balances, row, 2);
    ++row;
    FiltroPromocao = new QCheckBox(u"Produtos em Promoção"_s, PnFiltro);
    FiltroPromocao->setObjectName(u"FiltroPromocao"_s);
    ComoFiltrar = ui::combo(PnFiltro, u"ComoFiltrar"_s);
    ComoFiltrar->addItems({u"Começando com"_s, u"Diferente"_s, u"Em Qualquer Parte"_s, u"Exatamente Igual"_s});
    QPushButton* cancel = ui::button(PnFiltro, u"CancelaFiltro"_s, u"&Cancelar"_s);
    QPushButton* clear = ui::button(PnFiltro, u"LimpaCampos"_s, u"&Limpar Campos"_s);
    QPushButton* run = ui::button(PnFiltro, u"FiltroSiga"_s, u"&Filtrar"_s);
    run->setToolTip(u"Filtrar Agora"_s);
    QPushButton* preview = ui::button(PnFiltro, u"Preview"_s, u"Previe&w"_s);
    preview->setToolTip(u"Filtrar e Imprimir a Listagem escolhida"_s);
    connect(preview, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { FiltroPreviewClick(); }); });
    QPushButton* exit = ui::button(PnFiltro, u"SaidaFiltro"_s, u"Esc"_s);
    using namespace ui::layout;
    grid->addWidget(FiltroPromocao, row, 0);
    // Called after the general tab was added, which makes the video page the second tab, and
    // before the event filters are installed below, so that its controls get them too.
    buildCinelarFilter();
    outer->addLayout(Row{ui::label(PnFiltro, u"LbComoFiltrar"_s, u"Metodologia Filtro"_s), ComoFiltrar, Stretch{}, cancel, clear,
                         run, preview, exit}
                         .create());
    connect(cancel, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { CancelaFiltroClick(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { LimpaCamposClick(); });
    connect(run, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { FiltroSigaClick(); }); });
    connect(exit, &QPushButton::clicked, this, [this] { SaidaObjetosClick(); });
    // Enter in the supplier edit adds the name to the supplier list.
    QLineEdit* supplier = filterEdits.value(u"FornecedorFiltro"_s);
    // The name also stays in the edit. A filter run right after Enter therefore receives it twice,
    // as f.fornecedor and as a line of f.fornecedores. The list is plain text the user can edit,
    // and repeated names are not dropped.
    connect(supplier, &QLineEdit::returnPressed, this, [this, supplier] {
        if (!supplier->text().isEmpty())
            FornecedorLista->appendPlainText(supplier->text());
    });
    PnFiltro->installEventFilter(this);
    // findChildren walks the whole tree, tab pages included, but sees just the widgets that exist
    // now. A control created after this loop would not pass its events through this screen's
    // eventFilter.
    for (QWidget* w : PnFiltro->findChildren<QWidget*>())
        w->installEventFilter(this);
    PnFiltro->hide();
}

// Builds the second tab from one table. A row without a lookup table becomes an edit in
// filterEdits; the others become combos in cinelarCombos. FiltroSigaClick and LimpaCamposClick
// depend on that split, so turning a field from typed to chosen also means changing how they read
// and clear it.
void TEstoqueCadastro::buildCinelarFilter()
{
    // The video shop's own fields; its lists come from the classification
    // tables.
    auto* page = new QWidget(FiltroPaginas);
    page->setObjectName(u"PgFiltroCinelar"_s);
    auto* grid = new QGridLayout(page);
    const struct {
        const char* name;
        const char* caption;
        const char* table;   // null: a typed field
        const char* column;
        const char* database;
        bool blank;          // a leading blank item
    } fields[] = {{"CodigoCinelar", "Código", nullptr, nullptr, nullptr, false},
                  {"CodigoFabricaCinelar", "Código de Fábrica", nullptr, nullptr, nullptr, false},
                  {"DescricaoCinelar", "Descrição Resumida do Produto", nullptr, nullptr, nullptr, false},
                  {"TituloOriginalCinelar", "Título Original", nullptr, nullptr, nullptr, false},
                  {"TematicaCinelar", "Temática", "extra2", "descricao", "zivararede", false},
                  {"MidiaCinelar", "Midia", nullptr, nullptr, nullptr, false},
                  {"AtoresCinelar", "Atores", nullptr, nullptr, nullptr, false},
                  {"DiretorCinelar", "Diretor / Autor", "extra1", "descricao", "zivararede", false},
                  {"CategoriaCinelar", "Categoria", "categoria", "categoria", "zivararede", false},
                  {"IdiomaCinelar", "Idioma", nullptr, nullptr, nullptr, false},
                  {"GeneroCinelar", "Gênero", "subgrupo", "descricao", "zivararede", true},
                  {"GrupoCinelar", "Grupo", "grupo", "descricao", "zivararede", true},
                  {"ProdutoraCinelar", "Produtora", "extra3", "descricao", "zivararede", false},
                  {"DistribuidoraCinelar", "Distribuidora", "fornec", "fantasia", "zivararede", false},
                  {"PaisCinelar", "País", nullptr, nullptr, nullptr, false},
                  {"LegendaCinelar", "Legenda", nullptr, nullptr, nullptr, false},
                  {"AnoProducaoCinelar", "Ano Produção", nullptr, nullptr, nullptr, false},
                  {"LocalCinelar", "Localizaçào", nullptr, nullptr, nullptr, false},
                  {"EmpresaCinelar", "Empresa", "empresav", "descricao", "tmp", true}};
    int i = 0;
    for (const auto& f : fields) {
        const QString name = QString::fromLatin1(f.name);
        QWidget* control = nullptr;
        if (!f.table) {
            QLineEdit* e = ui::edit(page, name);
            filterEdits.insert(name, e);
            control = e;
        } else {
            QComboBox* c = ui::combo(page, name);
            // The blank item lets the user return to no choice after picking a value; the index -1
            // set below cannot be reached again from the list itself.
            if (f.blank)
                c->addItem(QString());
            // The connection depends on the row's database: the company list is read from "tmp",
            // the other lists from "zivararede".
            db::Connection& connection = hub_.sql().connectionFor(QString::fromLatin1(f.database));
            db::Query list(&connection);
            const QString column = QString::fromLatin1(f.column);
            // When the query cannot be opened the loop is skipped, and the combo is still
            // registered and placed, with no items beyond the optional blank one. The page gets
            // built either way.
            if (hub_.sql().OpenQueryRetrying(list, connection,
                                             u"select distinct "_s + column + u" from "_s + QString::fromLatin1(f.table)
                                                 + u" order by "_s + column,
                                             false))
                for (list.first(); !list.eof(); list.next())
                    c->addItem(list.field(0).asString());
            // The first item added became the current one. Without this reset an untouched combo
            // would hand its first entry to the filter, for example the first category in
            // alphabetical order.
            c->setCurrentIndex(-1);
            cinelarCombos.insert(name, c);
            control = c;
        }
        QLabel* l = ui::label(page, u"Lb"_s + name, QString::fromUtf8(f.caption));
        l->setBuddy(control);
        grid->addWidget(l, i / 3 * 2, i % 3);
        grid->addWidget(control, i / 3 * 2 + 1, i % 3);
        ++i;
    }
    // Gives the spare height to an empty row below the fields, so that they stay together at the
    // top. With 19 fields the last one uses rows 12 and 13, and the stretch goes to 19 / 3 * 2 + 2
    // = 14.
    grid->setRowStretch(i / 3 * 2 + 2, 1);
    FiltroPaginas->addTab(page, u"Filtro Cinelar"_s);
}

QString TEstoqueCadastro::chosenBalance() const
{
    for (QRadioButton* r : saldoChoices)
        if (r->isChecked())
            return r->text();
    return u"Todos os Tipos"_s;
}

// Names the balance choice that compares with the minimum stock, or gives an empty string for the
// other choices. It is also empty while WhereEstoque_ is empty, whatever button is checked, so
// WhereEstoque_ must be up to date before the call. FiltroSigaClick switches the filter of Estoque
// on exactly when the result is not empty.
QString TEstoqueCadastro::minimumFilter() const
{
    if (WhereEstoque_.isEmpty())
        return {};
    const QString balance = chosenBalance();
    return balance == u"Abaixo do Mínimo"_s || balance == u"Saldo = Mínimo"_s ? balance : QString();
}

// Brings up the filter panel over the register. Cancelar runs on the module first, and the buttons
// that act on the list are then disabled while the criteria are being typed; this method does not
// enable them again.
void TEstoqueCadastro::FiltroOffClick()
{
    module->Cancelar();
    for (const char* name : {"Incluir", "Gravar", "Excluir", "Imprimir", "FiltroOn", "FiltroOff"})
        buttons.value(QString::fromLatin1(name))->setEnabled(false);
    // The panel takes the size of its contents before it is centred, so that the position is
    // worked out from the final size.
    PnFiltro->adjustSize();
    // The tab last used stays in front, so the edit handed to ShowCenteredPanel is the code field
    // of that page, not one on the hidden tab.
    const bool cinelar = FiltroPaginas->currentWidget()->objectName() == u"PgFiltroCinelar"_s;
    shell::ShowCenteredPanel(PnFiltro, filterEdits.value(cinelar ? u"CodigoCinelar"_s : u"CodigoFiltro"_s), width(), height(),
                             true);
    PnFiltro->raise();
}

// Collects the controls into a ProductFilterFields, has buildProductFilter turn it into a
// condition and a legend, and reopens the list on that condition. The screen's state changes only
// after the amounts have been gone through; the refresh then follows a fixed order: condition,
// query, dataset filter, grid, title, current row, closing the panel.
void TEstoqueCadastro::FiltroSigaClick()
{
    if (FiltroPaginas->currentWidget()->objectName() == u"PgFiltroCinelar"_s) {
        // The video shop's tab fills the general fields it shares.
        const std::pair<const char*, const char*> shared[] = {
            {"CodigoCinelar", "CodigoFiltro"}, {"CodigoFabricaCinelar", "CodigoFabricaFiltro"},
            {"DescricaoCinelar", "DescricaoFiltro"}, {"GeneroCinelar", "SubGrupoFiltro"}, {"GrupoCinelar", "GrupoFiltro"},
            {"DistribuidoraCinelar", "FornecedorFiltro"}, {"DiretorCinelar", "Extra1Filtro"},
            {"TematicaCinelar", "Extra2Filtro"}, {"ProdutoraCinelar", "Extra3Filtro"}};
        // The copy goes one way and includes empty values: with the video tab in front, a blank
        // GrupoCinelar erases what was typed in GrupoFiltro. General fields without a counterpart,
        // such as prices, dates and balance, keep their values and still take part.
        for (const auto& [from, to] : shared) {
            const QString name = QString::fromLatin1(from);
            // A name is in one of the two maps, depending on whether buildCinelarFilter made a
            // combo or an edit for it, so the combos are tried first.
            const QString text = cinelarCombos.contains(name) ? cinelarCombos.value(name)->currentText()
                                                              : filterEdits.value(name)->text();
            filterEdits.value(QString::fromLatin1(to))->setText(text);
        }
    }
    ProductFilterFields f;
    // These video fields have no general counterpart and are read directly, whichever tab is in
    // front.
    f.tituloOriginal = filterEdits.value(u"TituloOriginalCinelar"_s)->text();
    f.categoria = cinelarCombos.value(u"CategoriaCinelar"_s)->currentText();
    f.anoProducao = filterEdits.value(u"AnoProducaoCinelar"_s)->text();
    f.midia = filterEdits.value(u"MidiaCinelar"_s)->text();
    f.legenda = filterEdits.value(u"LegendaCinelar"_s)->text();
    f.localCinelar = filterEdits.value(u"LocalCinelar"_s)->text();
    f.method = ComoFiltrar->currentIndex() < 0 ? QString() : ComoFiltrar->currentText();
    const auto text = [this](const char* name) { return filterEdits.value(QString::fromLatin1(name))->text(); };
    // Code and description are put in upper case here; the other texts go on in the case they were
    // typed.
    f.codigo = text("CodigoFiltro").toUpper();
    f.descricao = text("DescricaoFiltro").toUpper();
    f.codigoFabrica = text("CodigoFabricaFiltro");
    f.fornecedor = text("FornecedorFiltro").trimmed();
    for (const QString& line : FornecedorLista->toPlainText().split(u'\n', Qt::SkipEmptyParts))
        f.fornecedores << line.trimmed();
    f.tipoProduto = FiltroTipo->currentText();
    f.localizacao = text("LocalFiltro");
    for (int i = 0; i < 3; ++i) {
        // text() takes a const char*, and the pointer comes from a temporary byte array. That
        // array lives until the end of the whole statement, so the call is sound, but the pointer
        // must not be kept in a variable for later use.
        f.extra[i] = text(QStringLiteral("Extra%1Filtro").arg(i + 1).toLatin1().constData());
        // Reads the caption from the label instead of the table in buildFilterPanel, so a label
        // renamed after the panel was built is passed on under its new name.
        f.extraCaption[i] = findChild<QLabel*>(u"LbExtra%1Filtro"_s.arg(i + 1))->text();
    }
    f.pesavel = FiltroPesavel->currentText();
    f.ativo = FiltroAtivo->currentText();
    f.promocao = FiltroPromocao->isChecked();
    f.saldo = chosenBalance();
    // isHidden() tells whether the list itself was hidden. isVisible() would not do: it is also
    // false when the list merely sits on the tab behind, as happens when filtering from the video
    // page.
    f.companiesShown = !CbEmpresaEstoque->isHidden();
    // Both lists are handed over, all companies and the checked ones, so that the receiver can
    // tell a full selection from a partial one.
    for (int i = 0; i < CbEmpresaEstoque->count(); ++i) {
        f.companies << CbEmpresaEstoque->item(i)->text();
        if (CbEmpresaEstoque->item(i)->checkState() == Qt::Checked)
            f.checkedCompanies << CbEmpresaEstoque->item(i)->text();
    }
    f.grupo = text("GrupoFiltro");
    f.subgrupo = text("SubGrupoFiltro");
    f.atualizadoInicio = text("AtualizadoInicio");
    f.atualizadoFim = text("AtualizadoFim");
    f.compraInicio = text("CompraInicio");
    f.compraFim = text("CompraFim");
    // The amounts are checked before anything is filtered.
    const std::tuple<const char*, const char*, std::optional<double>*> amounts[] = {
        {"VendaMenor", "O Menor Valor do Preço de Venda", &f.vendaMenor},
        {"VendaMaior", "O Maior Valor do Preço de Venda", &f.vendaMaior},
        {"CompraMenor", "O Menor Valor do Preço de Compra", &f.compraMenor},
        {"CompraMaior", "O Maior Valor do Preço de Compra", &f.compraMaior}};
    for (const auto& [name, label, target] : amounts) {
        QLineEdit* e = filterEdits.value(QString::fromLatin1(name));
        // A blank amount leaves its optional without a value, meaning no limit. A typed 0 is
        // different: it sets a limit of 0.
        if (e->text().trimmed().isEmpty())
            continue;
        // Validation comes before the conversion because the result of TryTextToFloat is not
        // tested. The label and the edit are passed so that the validation can refer to the field
        // concerned.
        shell::ValidateAmountText(e->text().trimmed(), QString::fromUtf8(label), e);
        double v = 0;
        shell::TryTextToFloat(e->text().trimmed(), v);
        *target = v;
    }
    // Created after the amounts were checked and alive until the method returns, so it spans the
    // query, the reload and the closing of the panel.
    ProductWaitCursor wait(this);
    const ProductFilterCondition c = buildProductFilter(f);
    // Has to be stored before the lines below, since the two buttons, the statement and
    // minimumFilter() all read it.
    WhereEstoque_ = c.where;
    LegendaFiltro = c.legend;
    // One of the two buttons shows at a time: FiltroOn while a condition is in force, FiltroOff
    // while there is none. Criteria that yield an empty condition count as no filter.
    buttons.value(u"FiltroOn"_s)->setVisible(!WhereEstoque_.isEmpty());
    buttons.value(u"FiltroOff"_s)->setVisible(WhereEstoque_.isEmpty());
    // The condition is placed directly between the table and the order, so it must bring its own
    // "where". When it is empty the statement is still valid and lists the whole table.
    module->openProducts(u"select "_s + camposEstoque() + u" from estoque "_s + WhereEstoque_ + u" order by "_s + OrdemEstoque);
    // Set on the dataset just opened and before the model reloads, so that the grid is filled with
    // the filter already in its new state. The other balance choices switch it off again after an
    // earlier minimum filter.
    module->Estoque.setFiltered(!minimumFilter().isEmpty());
    model->reload();
    // The title of the ordering column is highlighted. If columnOf gives a negative index for a
    // column the grid lacks, the first column is used instead.
    shell::ColorGridTitles(DbgEstoque, ui::clMaroon, ui::clWhite, std::max(0, model->columnOf(OrdemEstoque)));
    setWindowTitle(kProductRegisterCaption + QString::number(module->Estoque.recordCount()) + u" Itens"_s);
    showRow();
    SaidaObjetosClick();
}

// Drops the condition and lists all products in the current order, with the same refresh sequence
// as FiltroSigaClick. The controls are not touched, so the criteria are still there when the panel
// is opened again; LimpaCamposClick is what empties them.
void TEstoqueCadastro::CancelaFiltroClick()
{
    // Clearing the condition also makes minimumFilter() return an empty string, in step with the
    // dataset filter switched off below.
    WhereEstoque_.clear();
    module->openProducts(u"select "_s + camposEstoque() + u" from estoque order by "_s + OrdemEstoque);
    module->Estoque.setFiltered(false);
    model->reload();
    shell::ColorGridTitles(DbgEstoque, ui::clMaroon, ui::clWhite, std::max(0, model->columnOf(OrdemEstoque)));
    setWindowTitle(kProductRegisterCaption + QString::number(module->Estoque.recordCount()) + u" Itens"_s);
    buttons.value(u"FiltroOn"_s)->hide();
    buttons.value(u"FiltroOff"_s)->show();
    showRow();
    SaidaObjetosClick();
}

// Resets controls only: no query runs and WhereEstoque_ stays, so the list keeps its present
// filter until FiltroSigaClick or CancelaFiltroClick is called.
void TEstoqueCadastro::LimpaCamposClick()
{
    for (const char* name : {"CodigoFiltro", "DescricaoFiltro", "FornecedorFiltro", "GrupoFiltro", "SubGrupoFiltro",
                             "LocalFiltro", "CodigoFabricaFiltro", "VendaMenor", "VendaMaior", "CompraMenor", "CompraMaior",
                             "CompraInicio", "CompraFim"})
        filterEdits.value(QString::fromLatin1(name))->clear();
    FornecedorLista->clear();
    // Item 0 is the blank entry, so no product type is asked for.
    FiltroTipo->setCurrentIndex(0);
    saldoChoices.at(3)->setChecked(true);
    FiltroPesavel->setCurrentIndex(-1);
    FiltroAtivo->setCurrentIndex(0);
    // The video fields are emptied only while their tab is in front; from the general tab they
    // keep their contents.
    if (FiltroPaginas->currentWidget()->objectName() == u"PgFiltroCinelar"_s) {
        for (const char* name : {"CodigoCinelar", "CodigoFabricaCinelar", "DescricaoCinelar", "TituloOriginalCinelar",
                                 "AnoProducaoCinelar", "MidiaCinelar", "LegendaCinelar", "LocalCinelar"})
            filterEdits.value(QString::fromLatin1(name))->clear();
        // std::as_const keeps the loop from detaching the shared Qt container. Index -1 leaves
        // each combo with an empty text, as it was when built.
        for (QComboBox* c : std::as_const(cinelarCombos))
            c->setCurrentIndex(-1);
    }
}

} // namespace stock::internal
