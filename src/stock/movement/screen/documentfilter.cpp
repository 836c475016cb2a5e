// The document screen's filter panel: its fields, the order of the list and
// its keys.
#include "stock/movement/screen/documentfilter.h"
#include "stock/movement/screen/panelkeys.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The order entries of the panel and the header field of each.
const std::pair<const char*, const char*> kOrderEntries[] = {
    {"Documento", "numero"}, {"Data", "data"},  {"Usuário", "operador"}, {"Funcionário", "vendedor"},
    {"Cliente", "cliente"},  {"N. Fiscal", "nf"}, {"Cupom", "cupomfiscal"}, {"Objeto", "placa"}, {"Total", "total"},
};

} // namespace

// Turns a caption of the order list into the header field to sort by: "n. fiscal" gives "nf",
// since the whole caption is compared without regard to case. A caption that is not in the table,
// or an empty one, gives an empty string.
QString orderFieldOfEntry(const QString& entry)
{
    for (const auto& [e, field] : kOrderEntries)
        if (entry.compare(QString::fromUtf8(e), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(field);
    return {};
}

// Builds the whole panel once and leaves it hidden; open() and hide() then only show and hide it,
// so what was typed survives between openings. The widgets' object names matter, because
// showControl() and enableVerbs() find them by name.
DocumentFilter::DocumentFilter(DocumentContext& screen) : screen_(screen)
{
    shell::HubContext& hub = screen.documentHub();
    PnFiltro = ui::panel(&screen.documentWindow(), u"PnFiltro"_s);
    PnFiltro->setFrameShape(QFrame::Box);
    PnFiltro->setAutoFillBackground(true);
    auto* grid = new QGridLayout(PnFiltro);
    grid->addWidget(ui::label(PnFiltro, u"LbFiltro"_s, u"  Filtrar"_s), 0, 0, 1, 3);
    // Object name and caption of each text field. The names are also the keys of edits_, and
    // fields(), clear(), setRecord() and open() use the looked-up pointer without testing it, so
    // renaming a field here means renaming it there too.
    const char* const fields[][2] = {
        {"DocumentoFiltro", "Documento"}, {"RecnoFiltro", "Registro"}, {"NotaFiscalFiltro", "Nota Fiscal"},
        {"InicioFiltro", "Data Início"}, {"FimFiltro", "Data Fim"}, {"CliForFiltro", "Nome do Cliente / Fornecedor"},
        {"PlacaFiltro", "Objeto"}, {"CupomFiscalFiltro", "Cupom Fiscal"}, {"ObsFiltro", "Descrição Livre"},
        {"OperadorFiltro", "Nome do Usuário"}, {"AtividadePotencial", "Atividade Cliente Potencial"},
        {"CodigoProduto", "Código Interno Produto"}, {"CodigoFabrica", "Código Fábrica Produto"},
        {"SerialCompra", "Sérial da Compra"}};
    int i = 0;
    // Fields run three to a row, each caption one grid row above its field. The fifth field (i =
    // 4) has its caption at row 1 + 4 / 3 * 2 = 3, column 1, and its edit at row 4.
    for (const auto& f : fields) {
        const QString name = QString::fromLatin1(f[0]);
        QLineEdit* e = ui::edit(PnFiltro, name);
        QLabel* l = ui::label(PnFiltro, name == u"PlacaFiltro"_s ? u"LbPlaca"_s
                                        : name == u"AtividadePotencial"_s ? u"LbAtividadePotencial"_s : u"Lb"_s + name,
                              QString::fromUtf8(f[1]));
        // The buddy link is also how showControl() finds the caption to hide together with its
        // field.
        l->setBuddy(e);
        captions_ << l;
        grid->addWidget(l, 1 + i / 3 * 2, i % 3);
        grid->addWidget(e, 2 + i / 3 * 2, i % 3);
        edits_.insert(name, e);
        ++i;
    }
    // With this mask an untouched date field still reads "//" rather than an empty text, which is
    // why fields() strips the slashes before it decides that a date is blank.
    for (const char* date : {"InicioFiltro", "FimFiltro"})
        edits_.value(QString::fromLatin1(date))->setInputMask(u"99/99/9999"_s);
    // Goes on with the same counter i, so the two combos take the cells right after the 14 text
    // fields: the first lands at column 2 of caption row 9, the second at column 0 of row 11.
    const auto combo = [&](const char* name, const char* caption) {
        QComboBox* c = ui::combo(PnFiltro, QString::fromLatin1(name));
        QLabel* l = ui::label(PnFiltro, u"Lb"_s + QString::fromLatin1(name), QString::fromUtf8(caption));
        l->setBuddy(c);
        captions_ << l;
        grid->addWidget(l, 1 + i / 3 * 2, i % 3);
        grid->addWidget(c, 2 + i / 3 * 2, i % 3);
        ++i;
        return c;
    };
    FuncionarioFiltro = combo("FuncionarioFiltro", "Funcionário");
    EmpresaFiltro = combo("EmpresaFiltro", "Empresa");
    hub.lists().FillComboFromTable(FuncionarioFiltro, hub.ZivaraRede, u"vendedor"_s, u"Nome"_s,
                                   u"Demissao<'1867-10-01' or Demissao is null"_s, QString(), true, true);
    hub.lists().FillComboFromTable(FuncionarioFiltro, hub.ZivaraRede, u"revenda"_s, u"fantasia"_s,
                                   u"Demissao<'1867-10-01' or Demissao is null"_s, QString(), false, false);
    hub.lists().FillComboFromTable(EmpresaFiltro, hub.Tmp, u"empresav"_s, u"Descricao"_s, QString(), QString(), true, true);
    auto* orderBox = new QGroupBox(u" Ordem de Exibição "_s, PnFiltro);
    orderBox->setObjectName(u"GbOrdem"_s);
    CbOrdem = ui::combo(orderBox, u"CbOrdem"_s);
    for (const auto& [entry, field] : kOrderEntries)
        CbOrdem->addItem(QString::fromUtf8(entry));
    CbOrdem->setToolTip(u"Campo que deve ser Ordenado"_s);
    CkDecrescente = new QRadioButton(u"Decrescente"_s, orderBox);
    CkDecrescente->setObjectName(u"CkDecrescente"_s);
    CkCrescente = new QRadioButton(u"Crescente"_s, orderBox);
    CkCrescente->setObjectName(u"CkCrescente"_s);
    // The two radio buttons share a parent, so Qt keeps them exclusive: checking one clears the
    // other, and descending() needs to read only this one.
    CkDecrescente->setChecked(true);
    Ck50 = new QCheckBox(u"Mostrar 50 Registros"_s, orderBox);
    Ck50->setObjectName(u"Ck50"_s);
    Ck50->setChecked(true);
    using namespace ui::layout;
    Row{CbOrdem, CkDecrescente, CkCrescente, Ck50}.attachTo(orderBox);
    // The first grid row free under the fields, with a partly filled row counted as full: 16 cells
    // give 1 + 18 / 3 * 2 = 13, just below the last combo at row 12.
    const int below = 1 + (i + 2) / 3 * 2;
    grid->addWidget(orderBox, below, 0, 1, 3);
    QPushButton* run = ui::button(PnFiltro, u"FiltroSiga"_s, u"&Filtrar"_s);
    run->setToolTip(u"Filtrar Agora"_s);
    QPushButton* cancel = ui::button(PnFiltro, u"CancelaFiltro"_s, u"&Anular Filtro"_s);
    cancel->setToolTip(u"Cancela Filtro"_s);
    QPushButton* clearing = ui::button(PnFiltro, u"LimpaCampos"_s, u"&Limpar Campos"_s);
    clearing->setToolTip(u"Limpar Campos do Filtro"_s);
    QPushButton* exit = ui::button(PnFiltro, u"SaidaObjetos"_s, u"Esc"_s);
    // In a dialog, an auto-default button would be pressed by "Enter", a key that here moves on to
    // the next field.
    for (QPushButton* b : {run, cancel, clearing, exit})
        b->setAutoDefault(false);
    grid->addLayout(Row{Stretch{}, run, cancel, clearing, exit}.create(), below + 1, 0, 1, 3);
    QObject::connect(run, &QPushButton::clicked, PnFiltro, [this] { ui::runGuarded([this] { screen_.filterChosen(); }); });
    QObject::connect(cancel, &QPushButton::clicked, PnFiltro, [this] { ui::runGuarded([this] { screen_.filterCancelled(); }); });
    QObject::connect(clearing, &QPushButton::clicked, PnFiltro, [this] { clear(); });
    QObject::connect(exit, &QPushButton::clicked, PnFiltro, [this] { ui::runGuarded([this] { screen_.leavePanels(); }); });
    // "Esc" leaves the panel, "Enter" goes to the next field and "&" in a
    // list chooses its first entry ("Todos").
    QObject* keys = panelKeyFilter(PnFiltro, [this](QObject* watched, QKeyEvent* k) {
        // A hidden panel lets its keys pass, so that "Esc" and "Enter" are not taken while it is
        // closed.
        if (!PnFiltro->isVisible())
            return false;
        const int key = k->key();
        if (key == Qt::Key_Escape) {
            screen_.leavePanels();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            screen_.focusNext();
            return true;
        }
        // Only the two lists treat "&" this way; in a text field it is typed as usual. The test on
        // watched is also what makes the cast to QComboBox valid.
        if (k->text() == u"&"_s && (watched == FuncionarioFiltro || watched == EmpresaFiltro)) {
            static_cast<QComboBox*>(watched)->setCurrentIndex(0);
            return true;
        }
        return false;
    });
    for (QLineEdit* e : std::as_const(edits_))
        e->installEventFilter(keys);
    for (QComboBox* c : {FuncionarioFiltro, EmpresaFiltro})
        c->installEventFilter(keys);
    PnFiltro->hide();
}

// Shows the panel with the texts last typed, but with the limit of fifty off and the verbs enabled
// again, whatever enableVerbs() had left.
void DocumentFilter::open()
{
    Ck50->setChecked(false);
    enableVerbs(true);
    QWidget& window = screen_.documentWindow();
    // The size must be settled before the move, since the centring reads it: a panel 600 wide in a
    // window of 1000 goes to x = 200.
    PnFiltro->adjustSize();
    PnFiltro->move((window.width() - PnFiltro->width()) / 2, (window.height() - PnFiltro->height()) / 2);
    PnFiltro->show();
    PnFiltro->raise();
    edits_.value(u"DocumentoFiltro"_s)->setFocus();
}

void DocumentFilter::hide() { PnFiltro->hide(); }

// Collects what was typed into one value for the query. The dates are read first, so a wrong one
// is reported before anything else is gathered; objectShown is passed along untouched as
// placaShown, and the object's text is read either way.
FilterFields DocumentFilter::fields(bool objectShown) const
{
    FilterFields f;
    const auto text = [this](const char* name) { return edits_.value(QString::fromLatin1(name))->text(); };
    const auto date = [&](const char* name, const QString& which, QDate& out) {
        QLineEdit* e = edits_.value(QString::fromLatin1(name));
        // A working copy, because remove() in the test below strips the slashes in place. "//"
        // becomes empty and the date is skipped, leaving the output as it was, while "01/02/2024"
        // becomes "01022024" and goes on to be parsed.
        QString t = e->text();
        if (t.isEmpty() || t.front().isSpace() || t.remove(u'/').trimmed().isEmpty())
            return;
        // Parses the field's own text again, as the copy has lost its slashes by now.
        if (!shell::TryTextToDate(e->text(), out)) {
            ui::ShowMessageBox(screen_.nickname() + u" a data "_s + which + u" está Incorreta, por favor Verifique."_s,
                               u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            e->setFocus();
            ui::quietAbort();
        }
    };
    date("InicioFiltro", u"Inicial"_s, f.inicio);
    date("FimFiltro", u"Final"_s, f.fim);
    f.documento = text("DocumentoFiltro");
    f.recno = text("RecnoFiltro");
    f.notaFiscal = text("NotaFiscalFiltro");
    f.cliFor = text("CliForFiltro");
    f.funcionario = FuncionarioFiltro->currentText().trimmed();
    f.empresa = EmpresaFiltro->currentText().trimmed();
    f.placa = text("PlacaFiltro");
    f.placaShown = objectShown;
    f.cupomFiscal = text("CupomFiscalFiltro");
    f.observacao = text("ObsFiltro");
    f.operador = text("OperadorFiltro");
    // Read for quotes alone: text left in this field while another kind is shown does not reach
    // the filter.
    if (screen_.documentKind() == Kind::Orcamento)
        f.atividadePotencial = text("AtividadePotencial");
    f.codigoProduto = text("CodigoProduto");
    f.codigoFabrica = text("CodigoFabrica");
    f.serialCompra = text("SerialCompra");
    return f;
}

// Empties the fields without running the filter or touching the order, its direction or the limit
// of fifty. The product codes have their own clearProductCodes().
void DocumentFilter::clear()
{
    for (const char* f : {"DocumentoFiltro", "NotaFiscalFiltro", "RecnoFiltro", "InicioFiltro", "FimFiltro", "OperadorFiltro",
                          "CliForFiltro", "PlacaFiltro", "AtividadePotencial"})
        edits_.value(QString::fromLatin1(f))->clear();
    // Index -1 leaves no entry chosen, so fields() reads an empty name, whereas index 0 would
    // choose the first entry.
    FuncionarioFiltro->setCurrentIndex(-1);
    EmpresaFiltro->setCurrentIndex(-1);
}

void DocumentFilter::clearProductCodes()
{
    edits_.value(u"CodigoProduto"_s)->clear();
    edits_.value(u"CodigoFabrica"_s)->clear();
}

// Only fills the record field in; the list does not change until the filter is run.
void DocumentFilter::setRecord(const QString& recno) { edits_.value(u"RecnoFiltro"_s)->setText(recno); }

// The "Esc" button is left out on purpose of the names below, so the panel can still be left while
// the other verbs are disabled. The names must match those given in the constructor, as the result
// of findChild is used untested.
void DocumentFilter::enableVerbs(bool enabled)
{
    for (const char* b : {"FiltroSiga", "CancelaFiltro", "LimpaCampos"})
        PnFiltro->findChild<QPushButton*>(QString::fromLatin1(b))->setEnabled(enabled);
}

// Shows or hides a control anywhere in the panel, the order box included, together with the
// caption whose buddy it is. False means that the panel has no control of that name, and nothing
// was changed.
bool DocumentFilter::showControl(const QString& name, bool shown)
{
    QWidget* w = PnFiltro->findChild<QWidget*>(name);
    if (!w)
        return false;
    w->setVisible(shown);
    for (QLabel* l : std::as_const(captions_))
        if (l->buddy() == w)
            l->setVisible(shown);
    return true;
}

// The caption as displayed, not a field name: orderFieldOfEntry() makes the field of it.
QString DocumentFilter::orderEntry() const { return CbOrdem->currentText(); }

// Matches the whole caption without regard to case. An unknown one gives index -1, after which
// orderEntry() is empty and orderFieldOfEntry() finds no field for it.
void DocumentFilter::chooseOrder(const QString& entry) { CbOrdem->setCurrentIndex(CbOrdem->findText(entry, Qt::MatchFixedString)); }

bool DocumentFilter::descending() const { return CkDecrescente->isChecked(); }

// Checks the button wanted instead of unchecking the other, because Qt does not let the checked
// button of an exclusive pair be cleared directly.
void DocumentFilter::setDescending(bool descending) { (descending ? CkDecrescente : CkCrescente)->setChecked(true); }

bool DocumentFilter::firstFiftyOnly() const { return Ck50->isChecked(); }

void DocumentFilter::setFirstFiftyOnly(bool only) { Ck50->setChecked(only); }

} // namespace stock::internal
