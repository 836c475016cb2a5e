/*
 * Sets up a stock report tab for a report title from a table of small text steps. The table is
 * parsed once into rows of titles and steps; each run first puts the tab into a common base state,
 * then performs the steps of the rows that list the title, in table order. Steps find widgets by
 * object name and may depend on which model radio is checked at that moment. Later steps build on
 * earlier ones, so the order within a row and between rows is part of the result. The radio names
 * gathered by rearm steps go back to the caller.
 */
#include "reports/stockpanel.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// A row written as its titles and its steps, each "[when:] verb args".
PanelRow row(QStringList titles, std::initializer_list<const char*> steps)
{
    // Starts with the titles alone; the loop appends one PanelStep per string in the order
    // written, which is also the order in which they run.
    PanelRow r{std::move(titles), {}};
    for (const char* s : steps) {
        // Trimming also takes the blank off the end of a caption: "caption GrupoAbc= ABC
        // Percentual " ends up as the title " ABC Percentual", keeping the blank after the equals
        // sign. The literals have to be UTF-8, or accented item names such as Código would come
        // out garbled.
        QString text = QString::fromUtf8(s).trimmed();
        PanelStep step;
        const qsizetype colon = text.indexOf(u": "_s);
        // A colon ends a condition only when a single unbroken word stands before it. "sint: items
        // Expedição+|Custódia+" gives the condition sint and leaves "items Expedição+|Custódia+",
        // while a colon further along, inside a caption, has a blank somewhere before it and stays
        // part of the text.
        if (colon > 0 && !text.left(colon).contains(u' ')) {
            step.when = text.left(colon);
            // Skips the colon and its blank together. Were the blank left in front, the search
            // below would find it at index 0 and the verb would come out empty.
            text = text.mid(colon + 2);
        }
        // Only the first blank separates verb from arguments, so "hide CbSelecao ModeloEstoque"
        // keeps both names in args. A verb standing alone, such as psm, gets empty args.
        const qsizetype blank = text.indexOf(u' ');
        step.verb = blank < 0 ? text : text.left(blank);
        step.args = blank < 0 ? QString() : text.mid(blank + 1);
        r.steps << step;
    }
    return r;
}

// A complete step with its verb, so it can stand in a row's step list like any other string. The
// pieces are joined by the compiler into one literal, so each piece but the last must end with the
// bar that separates items.
const char* const kAllItems = "items venda+|Ordem de Serviço+|Ordem de Produção|Compra|Compra Consignada|Orçamento|"
                              "Pedido Cliente|Pedido Fornecedor|Entrada Interna|Saída Interna|Devolução Cliente|"
                              "Devolução Fornecedor|Pré-Pedido|Venda Consignada|Dev. Venda Consignada|Venda Cancelada|"
                              "Frete Remessa";

// The label that goes with a control, shown and hidden with it.
QString labelOf(const QString& name)
{
    // These labels have to be listed because the Cb rule below does not cover Ed names, and EdUf
    // even differs from LbUF in case. An Ed control missing from the table gets no label of its
    // own: that is why the steps for EdFaturaVencimento name LbFaturaVencimento as well.
    static const QHash<QString, QString> special = {{u"EdUf"_s, u"LbUF"_s},
                                                    {u"EdCidade"_s, u"LbCidade"_s},
                                                    {u"EdBairro"_s, u"LbBairro"_s},
                                                    {u"EdAtividade"_s, u"LbAtividade"_s}};
    if (special.contains(name))
        return special.value(name);
    // Swaps the two-letter prefix, so CbOrdem leads to LbOrdem. The label need not exist; the
    // lookup then gives null and is skipped.
    if (name.startsWith(u"Cb"_s))
        return u"Lb"_s + name.mid(2);
    // An empty result means that no label belongs to the control, as for RdSuperSintetico or
    // CkTotal. w() turns it into null.
    return {};
}

// Runs steps against one tab. It holds nothing but two borrowed pointers, so both widgets must
// outlive it; all progress lives in the widgets themselves and in the armed set passed to step().
// The tab must not be null, since lookups go through it, whereas a null sender merely means that
// no radio gets special treatment.
class Applier {
public:
    Applier(QWidget* tab, QWidget* sender) : tab_(tab), sender_(sender) {}

    // Searches all descendants of the tab by object name. A widget that exists but is not a T
    // counts as absent, so callers test for null and a step aimed at such a control does nothing.
    // CbEstoque, CbEstilo and CbOrdem are looked up as QListWidget in spite of their Cb prefix.
    template <class T = QWidget>
    T* w(const QString& name) const
    {
        // findChild takes an empty name as any name: the tab's first
        // control (the title list) would answer for a missing label.
        return name.isEmpty() ? nullptr : tab_->findChild<T*>(name);
    }

    // A radio counts as checked if it says so or if it is the sender of this run, whatever its own
    // state is at that moment. Two radios can therefore both count as checked: the sender and
    // another one that still reports isChecked(). A radio that is not found counts as unchecked.
    bool checked(const QString& radio) const
    {
        auto* r = w<QRadioButton>(radio);
        return r && (r->isChecked() || r == sender_);
    }

    // Decides whether a step runs. It reads the radios at the time of the call, so an earlier
    // check or checkifnone step in the same run can change the answer for the steps after it.
    bool holds(const QString& when) const
    {
        if (when.isEmpty())
            return true;
        const bool negate = when.startsWith(u'!');
        const QString model = negate ? when.mid(1) : when;
        // Any word other than sint and anal selects the super radio, so a misspelt condition is
        // not rejected but tested against RdSuperSintetico.
        const QString radio = model == u"sint"_s   ? u"RdEstoqueSintetico"_s
                              : model == u"anal"_s ? u"RdEstoqueAnalitico"_s
                                                   : u"RdSuperSintetico"_s;
        // Comparing with negate flips the result for a leading "!". For "!sint" with
        // RdEstoqueSintetico checked this is true != true, so the step is skipped; with it
        // unchecked or missing it is false != true, so the step runs.
        return checked(radio) != negate;
    }

    // Takes a blank-separated list of names and switches each control together with its label.
    // Names are handled from left to right and unknown ones are passed over, so one missing
    // control does not stop the rest.
    void setShown(const QString& names, bool on)
    {
        for (const QString& name : names.split(u' ', Qt::SkipEmptyParts)) {
            // D is shorthand for the five controls listed here. It expands through a nested call,
            // so their labels follow too, and the shorthand can be mixed with ordinary names as in
            // "show D CbFornecedorEstoque CbExtra1".
            if (name == u"D"_s) {
                setShown(u"CbCodigo CbCodigoFabrica CbProduto CbGrupo CbSubGrupo"_s, on);
                continue;
            }
            if (QWidget* c = w(name))
                c->setVisible(on);
            // The label is looked up apart from the control, so it is switched even when the
            // control itself is not found.
            if (QWidget* l = w(labelOf(name)))
                l->setVisible(on);
        }
    }

    // Appends checkable entries to a list from text such as "venda+|Pedido Cliente". Existing
    // entries stay, so several steps can fill one list between them: psm followed by estilo leaves
    // the three psm entries first and the estilo entries after them. Repeating an item would add
    // it twice.
    void addChecks(QListWidget* list, const QString& items)
    {
        if (!list)
            return;
        for (QString item : items.split(u'|', Qt::SkipEmptyParts)) {
            // A trailing "+" marks an entry that starts ticked and is cut off before display:
            // "Compra+" becomes a ticked "Compra", while "Compra" stays unticked.
            const bool on = item.endsWith(u'+');
            if (on)
                item.chop(1);
            // Constructing the item with the list as parent both appends it and hands its
            // ownership to the list, so clear() on the list deletes it.
            auto* i = new QListWidgetItem(item, list);
            i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
            i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }

    // Adds sort choices to CbOrdem without making it visible; a row needs a separate show step for
    // that. Earlier choices remain, so a row may add to the list in more than one step.
    void orders(const QString& items)
    {
        auto* list = w<QListWidget>(u"CbOrdem"_s);
        if (!list)
            return;
        for (const QString& item : items.split(u'|', Qt::SkipEmptyParts))
            list->addItem(item);
        // The order written in the table does not survive: "orders Documento|Data" is listed as
        // Data, Documento, and the first row after sorting becomes the preselected choice, here
        // Data. Selecting before sorting could leave the current row on a different entry.
        list->sortItems();
        if (list->count() > 0)
            list->setCurrentRow(0);
    }

    // Sets the visible text of a control from "name=text", picking the setter by widget type. It
    // serves both the caption and the text verbs, so "text A=80" fills a line edit by the same
    // route that "caption LbA=A" uses for a label. A missing control or another widget type is
    // left alone.
    void setCaption(const QString& arg)
    {
        // Splits at the first equals sign only, so the text may contain further ones. The argument
        // must have one: without it indexOf gives -1 and both name and text become the whole
        // argument.
        const qsizetype eq = arg.indexOf(u'=');
        const QString name = arg.left(eq), text = arg.mid(eq + 1);
        QWidget* c = w(name);
        if (auto* l = qobject_cast<QLabel*>(c))
            l->setText(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            b->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            g->setTitle(text);
        else if (auto* e = qobject_cast<QLineEdit*>(c))
            e->setText(text);
    }

    // Empties a line edit or deselects a combo box, whichever the name turns out to be. A list
    // widget is not handled here; base() clears those directly.
    void clear(const QString& name)
    {
        QWidget* c = w(name);
        if (auto* e = qobject_cast<QLineEdit*>(c))
            e->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            // An editable combo holds typed text besides its selected index, so both are reset.
            // The entries of the combo stay in place.
            if (combo->isEditable())
                combo->setEditText({});
            combo->setCurrentIndex(-1);
        }
    }

    // Performs one parsed step if its condition holds. An unknown verb falls through the chain
    // without effect. Filling and showing are separate matters: items, estilo and orders add
    // entries but do not make their list visible, with psm as the exception.
    void step(const PanelStep& s, QSet<QString>& armed)
    {
        // The condition guards every verb, rearm included, so a radio named in a conditional rearm
        // would be armed only when that condition holds.
        if (!holds(s.when))
            return;
        if (s.verb == u"show"_s)
            setShown(s.args, true);
        else if (s.verb == u"hide"_s)
            setShown(s.args, false);
        else if (s.verb == u"items"_s)
            addChecks(w<QListWidget>(u"CbEstoque"_s), s.args);
        else if (s.verb == u"orders"_s)
            orders(s.args);
        else if (s.verb == u"psm"_s) {
            // Shorthand that shows CbEstilo and adds its three usual entries, all ticked. It
            // appends like estilo does, so where it stands relative to an estilo step decides the
            // order of the entries.
            setShown(u"CbEstilo"_s, true);
            addChecks(w<QListWidget>(u"CbEstilo"_s), u"Produto+|Serviço+|Matéria Prima+"_s);
        } else if (s.verb == u"estilo"_s)
            addChecks(w<QListWidget>(u"CbEstilo"_s), s.args);
        else if (s.verb == u"caption"_s || s.verb == u"text"_s)
            setCaption(s.args);
        else if (s.verb == u"empty"_s || s.verb == u"noitem"_s)
            clear(s.args);
        else if (s.verb == u"check"_s) {
            // setChecked emits toggled when the state changes, so directly connected slots run
            // before the next step does.
            if (auto* b = w<QAbstractButton>(s.args))
                b->setChecked(true);
        } else if (s.verb == u"checkifnone"_s) {
            // Checks the first radio listed if none of them counts as checked. With "checkifnone
            // RdSuperSintetico|RdEstoqueAnalitico" and only RdEstoqueSintetico checked,
            // RdSuperSintetico gets checked. The sender counts as checked, so a listed radio that
            // started the run is not overridden. Splitting without skipping empty parts yields at
            // least one entry, so first() is valid.
            const QStringList radios = s.args.split(u'|');
            if (std::none_of(radios.begin(), radios.end(), [this](const QString& r) { return checked(r); }))
                if (auto* b = w<QAbstractButton>(radios.first()))
                    b->setChecked(true);
        } else if (s.verb == u"rearm"_s) {
            // Only collects names; the radios themselves are not touched. Being a set, it holds a
            // name once even if several steps list it.
            for (const QString& r : s.args.split(u'|'))
                armed.insert(r);
        }
    }

    // Puts the tab into the state that the rows assume: captions back to their defaults, lists and
    // filters emptied, optional controls hidden. It must run before any row step, since it would
    // undo them. The checked radio is left alone, so conditions in the rows still see the current
    // choice, and the visibility of single radios is up to the show and hide steps.
    void base(const QString& workingMonthStart)
    {
        setShown(u"ListaFornecedor"_s, false);
        // These captions are reset because some rows replace them. LbCodigo, for example, reads
        // "Carro / Objeto" for the delivery lists and would keep that text under the next title.
        setCaption(u"LbFornecedorCompra=Fornecedor  [ Movimentação de Estoque ]"_s);
        setCaption(u"LbCodigo=Código do Produto"_s);
        setCaption(u"CkTotal=Total"_s);
        setCaption(u"CkSaldo=Saldo"_s);
        setShown(u"CbOutros CkTotal CkSaldo CbEstilo CbEmpresaBaixa"_s, false);
        // Steps append to this list and to CbEstoque and CbOrdem, so without clearing them each
        // run would pile its entries on top of those from the run before.
        if (auto* l = w<QListWidget>(u"CbEstilo"_s))
            l->clear();
        if (auto* l = w<QListWidget>(u"CbEstoque"_s))
            l->clear();
        setShown(u"CbSelecao Image1 LbInicio InicioMovimento"_s, true);
        // The inventory row writes 01/01/0001 into this field. When another title follows, the
        // placeholder is replaced by workingMonthStart; any other date stays as it is. For an
        // inventory title itself the replacement happens first and the row then writes the
        // placeholder again.
        if (auto* start = w<QLineEdit>(u"InicioMovimento"_s); start && start->text() == u"01/01/0001"_s)
            start->setText(workingMonthStart);
        setShown(u"GrupoAbc"_s, false);
        if (auto* l = w<QListWidget>(u"CbOrdem"_s))
            l->clear();
        // Empties the filters on every run, even when the title has not changed, so that a value
        // entered earlier does not linger in a control that may now be hidden.
        for (const QString& name : {u"CbCodigo"_s, u"CbCodigoFabrica"_s, u"CbProduto"_s, u"CbGrupo"_s, u"CbSubGrupo"_s,
                                    u"CbClienteEstoque"_s, u"CbFornecedorEstoque"_s, u"CbExtra1"_s,
                                    u"CbFornecedorCompra"_s, u"CbFuncionarioEstoque"_s})
            clear(name);
        // Several rows rename this label, to "Operador" or "Vendedor do Produto" for instance, so
        // the default has to come back before they run.
        setCaption(u"LbFuncionarioEstoque=Funcionário / Vendedor"_s);
        // Hides the optional filters along with their labels, so a row has to show each one it
        // wants. A hide step for one of these in a row matters only if something earlier in the
        // same run has shown it.
        setShown(u"CbTipoCliente EdUf EdBairro EdCidade EdAtividade CbCodigo CbCodigoFabrica CbProduto CbGrupo "
                 u"CbSubGrupo CbFormaEstoque CbClienteEstoque CbFornecedorEstoque CbExtra1 CbFornecedorCompra "
                 u"CbFuncionarioEstoque CbEstoque"_s,
                 false);
        // The model group starts out visible, the opposite of the filters above, so reports
        // without a choice of model hide ModeloEstoque themselves.
        setShown(u"PeriodoMovimento ModeloEstoque"_s, true);
        setShown(u"CbOrdem"_s, false);
        // Rows that use the radios to choose a cost basis rename them, for example to "Pelo Custo
        // Médio"; this restores the normal names.
        setCaption(u"RdEstoqueSintetico=Sintético"_s);
        setCaption(u"RdEstoqueAnalitico=Analítico"_s);
        setCaption(u"RdSuperSintetico=Super Sintético"_s);
        // Label and field are both named because labelOf() has no entry for this field.
        setShown(u"LbFaturaVencimento EdFaturaVencimento"_s, false);
    }

private:
    // Root of every lookup by name; borrowed, not owned.
    QWidget* tab_;
    // Only compared by address with the radios found in the tab, and may be null.
    QWidget* sender_;
};

} // namespace

// Returns the table of titles and steps, built on the first call and then shared. The reference
// stays valid until the program ends, and the table is const, so callers can read it but not alter
// it.
const QList<PanelRow>& panelRows()
{
    // A title may stand in several rows, and later rows refine earlier ones. "Inventário Fiscal"
    // first gets the row common to all four inventories, which shows CbEstoque, then one that
    // hides it again and ticks CkTotal, then one that hides the start date. Order within a row
    // counts as well: for "Sugestão de Compra" checkifnone has to precede the sint steps, or with
    // no radio checked GrupoAbc would be hidden instead of shown.
    static const QList<PanelRow> rows = {
        row({u"Clientes que estão com o produto acabando"_s},
            {"hide CbSelecao ModeloEstoque", "show CbOrdem", "orders Cliente|Código"}),
        row({u"Venda Estoque Externo"_s}, {"hide ModeloEstoque"}),
        row({u"Lucro por Empresa"_s}, {"show ModeloEstoque", "hide RdSuperSintetico CbSelecao"}),
        row({u"Movimentação diária por produto"_s},
            {"hide ModeloEstoque CbEstilo CbEstoque CbEmpresaBaixa", "show CbCodigo CbProduto"}),
        row({u"Relação de Expedição e Custódia"_s},
            {"show CbEstoque RdSuperSintetico", "rearm RdEstoqueSintetico|RdEstoqueAnalitico|RdSuperSintetico",
             "anal: items Custódia+", "sint: items Expedição+|Custódia+", "hide CbOrdem", "show ModeloEstoque",
             "hide CbEstilo CbExtra1", "super: show D CbFornecedorEstoque", "super: items Custódia+"}),
        row({u"Fatura Cartão Fidelidade"_s},
            {"show CbOutros LbFaturaVencimento EdFaturaVencimento",
             "hide CbEstoque CbOrdem ModeloEstoque CbEstilo CbExtra1", "show CbClienteEstoque"}),
        row({u"Clientes que não estão Comprando"_s, u"Clientes que não estão Comprando X Vendedor"_s,
             u"Última compra de Clientes"_s},
            {"show CbEstoque", "hide ModeloEstoque", "show CbSelecao", "hide CbExtra1",
             "show EdUf EdCidade EdBairro EdAtividade CbFuncionarioEstoque",
             "items venda+|Pedido Cliente+|Ordem de Serviço+|Ordem de Produção"}),
        row({u"Participação do Produto na Empresa"_s},
            {"show CbOrdem CbEstoque", "psm", "caption RdEstoqueSintetico=Pelo Preço Compra",
             "caption RdEstoqueAnalitico=Pelo Custo Médio", "hide RdSuperSintetico", "show ModeloEstoque",
             "items venda+|Pedido Cliente+|Ordem de Serviço+", "show D", "orders Código|Descrição"}),
        row({u"Apuração de Tributos por Produto"_s},
            {"show CbOrdem", "hide ModeloEstoque",
             "items venda+|Pedido Cliente+|Ordem de Serviço+|Devolução Cliente|Compra|Saída Interna|Entrada Interna",
             "show CbEstoque D", "orders Código|Descrição"}),
        row({u"Análise de Vendas entre Empresas"_s},
            {"show CbEstoque", "psm", "hide ModeloEstoque CbExtra1 CbOrdem",
             "items venda+|Pedido Cliente+|Ordem de Serviço+|Compra+|Saída Interna+|Entrada Interna+|Compra Consignada",
             "show D CbClienteEstoque CbFornecedorEstoque CbFuncionarioEstoque CbFornecedorCompra"}),
        row({u"Validade de Produtos"_s},
            {"show CbOrdem", "hide CbEstoque ModeloEstoque", "show D CbFornecedorEstoque CbExtra1",
             "orders Código|Descrição|Data"}),
        row({u"Listagem Para Atualização de Preços"_s},
            {"hide CbEstilo", "show CbOrdem", "hide CbExtra1", "show CbFornecedorCompra", "hide ModeloEstoque",
             "items Compra+|Entrada Interna", "show CbEstoque", "orders Documento|Data"}),
        row({u"Produtos Mais e Menos Vendido"_s},
            {"psm", "hide CbOrdem", "show CbGrupo CbSubGrupo", "hide RdSuperSintetico",
             "caption LbFuncionarioEstoque=Operador", "show CbFuncionarioEstoque CbFornecedorEstoque CbExtra1",
             "hide ModeloEstoque", "show CbEstoque", "items venda+|Pedido Cliente+|Ordem de Serviço+|Venda Consignada+",
             "estilo em funcão do Peso do Estoque"}),
        row({u"Curva ABC Cliente Percentual"_s, u"Curva ABC Produto Percentual"_s, u"Curva ABCD Cliente Percentual"_s},
            {"show CbEstoque", "hide ModeloEstoque CbOrdem", "show CbFuncionarioEstoque EdUf EdCidade EdAtividade",
             "show GrupoAbc", "caption GrupoAbc= ABC Percentual ", "text A=80", "text B=15", "text C=5",
             "caption LbA=A", "show LbB B LbC C", "items venda+|Pedido Cliente+|Ordem de Serviço+|Ordem de Produção"}),
        row({u"Curva ABC Produto Percentual"_s},
            {"psm", "show CbGrupo CbSubGrupo CbFornecedorEstoque CbFornecedorCompra CbExtra1"}),
        row({u"Curva ABC Cliente Valor"_s},
            {"hide ModeloEstoque CbOrdem", "show EdUf EdCidade EdAtividade CbFuncionarioEstoque", "show GrupoAbc",
             "caption GrupoAbc= ABC Valor ", "text A=2000", "text B=1000", "text C=500", "caption LbA=A",
             "show A LbC C", "hide LbB B", "show CbEstoque", "items venda+|Pedido Cliente+|Ordem de Serviço+|Ordem de Produção"}),
        row({u"Análise de Giro"_s},
            {"psm", "estilo Atualizar Estoque mínimo", "hide RdSuperSintetico", "show CbCodigo CbCodigoFabrica CbProduto",
             "hide ModeloEstoque", "show CbEstoque",
             "items venda+|Ordem de Serviço+|Pedido Cliente+|Saída Interna+|Venda Consignada+", "show CbOrdem",
             "orders Código|Descrição", "show CbFuncionarioEstoque CbGrupo CbSubGrupo CbFornecedorEstoque CbExtra1"}),
        row({u"Projeção de Venda"_s},
            {"show CbOrdem GrupoAbc", "caption GrupoAbc= Projeção de Vendas ", "caption LbA=%", "text A=0",
             "hide LbB B LbC C", "psm", "hide RdSuperSintetico", "show CbCodigo CbCodigoFabrica CbProduto",
             "hide ModeloEstoque CbEstoque", "orders Código|Descrição",
             "show CbFuncionarioEstoque CbGrupo CbSubGrupo CbFornecedorEstoque CbExtra1"}),
        row({u"Análise de Giro por Cliente"_s},
            {"show CbOrdem", "psm", "hide RdSuperSintetico", "show CbCodigo CbCodigoFabrica CbProduto",
             "hide ModeloEstoque CbEstoque", "show CbClienteEstoque", "orders Descrição",
             "show CbFuncionarioEstoque CbGrupo CbSubGrupo CbFornecedorEstoque CbExtra1",
             "caption LbFuncionarioEstoque=Vendedor Cadastro Cliente"}),
        row({u"Vendas por Cidade"_s},
            {"show CbOrdem", "psm", "show EdCidade CbCodigo CbCodigoFabrica", "hide ModeloEstoque", "show CbEstoque",
             "orders Descrição", "show CbGrupo CbSubGrupo CbFuncionarioEstoque CbExtra1",
             "items venda+|Ordem de Serviço+|Pedido Cliente+|Ordem de Produção|Compra|Compra Consignada|Orçamento|"
             "Pedido Fornecedor|Entrada Interna|Saída Interna|Devolução Cliente|Devolução Fornecedor",
             "estilo em funcão do Peso do Estoque"}),
        row({u"Inventário Gerencial"_s, u"Inventário Fiscal"_s, u"Inventário Gerencial em Arquivo"_s,
             u"Inventário Fiscal em Arquivo"_s},
            {"show CbOrdem CbEstoque", "show CbEstilo", "estilo Produto+|Serviço|Matéria Prima+",
             "hide ModeloEstoque RdSuperSintetico Image1", "text InicioMovimento=01/01/0001",
             "items venda+|Compra+|Compra Consignada|Ordem de Serviço+|Pedido Cliente+|Ordem de Produção|"
             "Entrada Interna+|Saída Interna+|Devolução Cliente+|Dev. Venda Consignada+|Devolução Fornecedor+|"
             "Venda Consignada",
             "orders Código|Descrição",
             "show CbClienteEstoque CbGrupo CbSubGrupo CbFornecedorEstoque CbFornecedorCompra CbExtra1"}),
        row({u"Inventário Fiscal"_s, u"Inventário Fiscal em Arquivo"_s},
            {"show CbOutros CkTotal CkSaldo", "caption CkTotal=Preço Custo", "check CkTotal",
             "caption CkSaldo=Custo Médio", "hide CbEstoque"}),
        row({u"Inventário Gerencial"_s, u"Inventário Gerencial em Arquivo"_s}, {"estilo Sem Total de venda"}),
        row({u"Inventário Fiscal"_s, u"Inventário Gerencial em Arquivo"_s, u"Inventário Fiscal em Arquivo"_s},
            {"hide InicioMovimento LbInicio"}),
        row({u"Entrada de Produto Sintética"_s},
            {"show CbEstoque CbOrdem", "hide RdSuperSintetico ModeloEstoque",
             "items Compra+|Compra Consignada|Devolução Cliente+|Entrada Interna+", "orders Documento|Data|Tipo|Fornecedor",
             "show CbFornecedorEstoque CbExtra1 CbFornecedorCompra"}),
        row({u"Lucro de Venda Analítico"_s, u"Lucro de Venda Sintético"_s},
            {"show CbEstoque CbOrdem", "psm", "caption RdEstoqueSintetico=Pelo Preço Compra",
             "caption RdEstoqueAnalitico=Pelo Custo Médio", "caption RdSuperSintetico=Pelo Preço Custo",
             "show RdSuperSintetico ModeloEstoque", "items venda+|Pedido Cliente+|Ordem de Serviço+",
             "caption LbFuncionarioEstoque=Vendedor do Produto", "show D CbFuncionarioEstoque CbFornecedorEstoque",
             "orders Descricao"}),
        row({u"Margem de Lucro por Fornecedor"_s},
            {"show CbEstoque CbExtra1", "psm", "caption RdEstoqueSintetico=Pelo Preço Compra",
             "caption RdEstoqueAnalitico=Pelo Custo Médio", "caption RdSuperSintetico=Pelo Preço Custo",
             "show RdSuperSintetico ModeloEstoque", "items venda+|Pedido Cliente+|Ordem de Serviço+|Venda Consignada+",
             "show D CbFuncionarioEstoque CbFornecedorEstoque"}),
        row({u"Margem de Lucro por Cliente"_s},
            {"show CbEstoque CbExtra1", "psm", "caption RdEstoqueSintetico=Pelo Preço Compra",
             "caption RdEstoqueAnalitico=Pelo Custo Médio", "caption RdSuperSintetico=Pelo Preço Custo",
             "show RdSuperSintetico ModeloEstoque",
             "items venda+|Pedido Cliente+|Ordem de Serviço+|Venda Consignada+|Saída Interna+",
             "show D CbFuncionarioEstoque CbClienteEstoque"}),
        row({u"Comparativo de Venda por Grupo"_s},
            {"show CbEstoque", "psm", "hide CbExtra1 CbOrdem", "show ModeloEstoque RdSuperSintetico",
             "items venda+|Pedido Cliente+|Ordem de Serviço+|Pedido Fornecedor", "show CbGrupo"}),
        row({u"Movimentação Geral"_s},
            {"show CbOrdem CbEstoque", "rearm RdEstoqueSintetico|RdEstoqueAnalitico|RdSuperSintetico",
             "super: caption LbFuncionarioEstoque=Funcionário / Vendedor no Produto",
             "show CbEstilo RdEstoqueSintetico RdSuperSintetico CbFormaEstoque", "hide D",
             "show CbTipoCliente EdUf EdCidade EdAtividade CbExtra1", "sint: hide CbExtra1",
             "super: hide CbFormaEstoque CbTipoCliente EdUf EdCidade EdAtividade", "super: orders Cliente",
             "super: show D", "show ModeloEstoque", kAllItems, "orders Documento|NotaFiscal|Data",
             "estilo em funcão do Peso do Estoque",
             "show CbClienteEstoque CbFornecedorEstoque CbFornecedorCompra CbFuncionarioEstoque",
             "sint: hide CbFornecedorEstoque"}),
        row({u"Mapa de Vendas"_s},
            {"show CbOrdem", "psm", "hide RdSuperSintetico", "checkifnone RdEstoqueSintetico|RdEstoqueAnalitico",
             "show CbCodigo CbCodigoFabrica CbProduto CbEstoque ModeloEstoque",
             "items venda+|Compra+|Compra Consignada|Ordem de Serviço+|Pedido Cliente+|Ordem de Produção|Pré-Pedido|"
             "Venda Consignada|Dev. Venda Consignada|Venda Cancelada|Saída Interna|Entrada Interna",
             "orders Descrição|Código", "show CbGrupo CbSubGrupo CbFornecedorEstoque CbExtra1 CbFornecedorCompra"}),
        row({u"Movimentação sem Financeiro"_s, u"Apuração de Tributos a Pagar"_s,
             u"Apuração de Tributos por Nota Fiscal"_s, u"Apuração de Tributos por Cupom Fiscal"_s},
            {"show CbEstoque", "hide CbEmpresaBaixa CbEstilo", "show CbOrdem", "orders NF|Data",
             "hide ModeloEstoque GrupoAbc CbOutros CbSelecao",
             "items venda+|Compra|Compra Consignada|Ordem de Serviço+|Pedido Cliente+|Devolução Cliente+|"
             "Ordem de Produção|Pré-Pedido|Venda Consignada|Saída Interna|Entrada Interna"}),
        row({u"Movimentação por Grupo"_s},
            {"show CbEstoque", "hide CbEstilo ModeloEstoque GrupoAbc CbOutros CbSelecao",
             "items venda+|Compra+|Ordem de Serviço|Pedido Cliente|Devolução Cliente|Devolução Fornecedor|"
             "Ordem de Produção|Saída Interna|Entrada Interna"}),
        row({u"Movimentação de Produtos"_s},
            {"show CbEstoque CbOrdem", "rearm RdEstoqueSintetico|RdEstoqueAnalitico|RdSuperSintetico",
             "sint: show CbOutros CkTotal CkSaldo",
             "sint: items venda+|Compra+|Compra Consignada|Orçamento|Ordem de Serviço+|Ordem de Produção|"
             "Pedido Cliente+|Pedido Fornecedor|Devolução Cliente|Devolução Fornecedor|Saída Interna|Entrada Interna|"
             "Venda Consignada|Dev. Venda Consignada|Pré-Pedido|Expedição",
             "!sint: items venda+|Compra+|Compra Consignada|Orçamento|Ordem de Serviço+|Pedido Cliente+|"
             "Pedido Fornecedor|Devolução Cliente|Devolução Fornecedor|Ordem de Produção|Saída Interna|"
             "Entrada Interna|Expedição|Pré-Pedido|Venda Consignada|Dev. Venda Consignada|Venda Cancelada"}),
        row({u"Produtos sem Saída"_s},
            {"show CbEstoque",
             "items venda+|Ordem de Serviço|Pedido Cliente|Saída Interna|Venda Consignada|Pré-Pedido",
             "show CbExtra1", "psm", "estilo Não mostrar com saldo zerado+", "hide ModeloEstoque",
             "show RdEstoqueSintetico RdEstoqueAnalitico", "hide CbOrdem",
             "show CbGrupo CbSubGrupo CbFornecedorEstoque"}),
        row({u"Movimentação de Produtos"_s},
            {"anal: show RdSuperSintetico", "anal: psm", "anal: empty CbClienteEstoque",
             "anal: show CbClienteEstoque CbFuncionarioEstoque", "anal: empty CbFornecedorEstoque",
             "anal: show CbFornecedorEstoque", "anal: noitem CbExtra1", "anal: show CbExtra1",
             "anal: empty CbFornecedorCompra", "anal: show CbFornecedorCompra CbGrupo CbSubGrupo ModeloEstoque",
             "anal: orders Código|Descrição|Data", "anal: show CbCodigo CbCodigoFabrica CbProduto"}),
        row({u"Movimentação de Produtos"_s},
            {"super: show RdSuperSintetico", "super: psm", "super: empty CbClienteEstoque",
             "super: show CbClienteEstoque", "super: noitem CbExtra1", "super: hide CbExtra1",
             "super: empty CbFornecedorCompra", "super: show CbFornecedorCompra", "super: orders Descrição|Data"}),
        row({u"Movimentação de Produtos"_s},
            {"sint: show RdSuperSintetico", "sint: psm", "sint: show ModeloEstoque CbFuncionarioEstoque",
             "sint: orders Código|Descrição", "sint: show CbClienteEstoque CbFornecedorEstoque CbFornecedorCompra",
             "sint: noitem CbExtra1", "sint: show CbExtra1 CbGrupo CbSubGrupo"}),
        row({u"Movimentação por Vendedor no Total"_s, u"Movimentação por Vendedor no Produto"_s},
            {"show CbOrdem CbEstoque CbEstilo", "estilo Sem Preço|em funcão do Peso do Estoque",
             "show CbOutros ModeloEstoque RdEstoqueSintetico RdSuperSintetico RdEstoqueAnalitico",
             "checkifnone RdSuperSintetico|RdEstoqueAnalitico",
             "items venda+|Ordem de Serviço+|Orçamento|Pedido Cliente|Ordem de Produção|Saída Interna|"
             "Devolução Cliente|Pré-Pedido|Venda Consignada|Dev. Venda Consignada|Venda Cancelada",
             "estilo Produto+|Serviço+|Matéria Prima+", "empty CbClienteEstoque",
             "show CbClienteEstoque CbFuncionarioEstoque CbFornecedorEstoque CbFornecedorCompra", "noitem CbExtra1",
             "show CbExtra1 CbGrupo CbSubGrupo", "orders Código|Descrição", "show CbCodigo CbCodigoFabrica CbProduto"}),
        row({u"Movimentação por Vendedor no Produto"_s}, {"hide CbFuncionarioEstoque"}),
        row({u"Movimentação por Cliente"_s},
            {"show CbOrdem CbEstoque CbEstilo", "estilo Sem Preço|Pular Pagina por Cliente|Preço de Compra",
             "show CbOutros ModeloEstoque RdEstoqueSintetico RdSuperSintetico RdEstoqueAnalitico",
             "checkifnone RdSuperSintetico|RdEstoqueSintetico|RdEstoqueAnalitico",
             "items venda+|Ordem de Serviço+|Orçamento|Pedido Cliente|Ordem de Produção|Saída Interna|Entrada Interna|"
             "Devolução Cliente|Pré-Pedido|Venda Consignada|Dev. Venda Consignada|Venda Cancelada|Compra|"
             "Devolução Fornecedor",
             "estilo Produto+|Serviço+|Matéria Prima+", "empty CbClienteEstoque",
             "show CbClienteEstoque CbFuncionarioEstoque CbFornecedorEstoque", "noitem CbExtra1",
             "show CbExtra1 CbGrupo CbSubGrupo", "orders Código|Descrição", "show D",
             "rearm RdEstoqueSintetico|RdEstoqueAnalitico|RdSuperSintetico",
             "super: caption LbFuncionarioEstoque=Funcionário / Vendedor", "super: hide D CbFornecedorEstoque CbExtra1",
             "!super: caption LbFuncionarioEstoque=Vendedor do Produto"}),
        row({u"Movimentação por Fornecedor"_s},
            {"show CbOrdem CbEstoque CbFornecedorCompra CbEstilo", "estilo Sem Preço|Pular Pagina por Cliente",
             "show CbOutros ModeloEstoque", "hide RdEstoqueSintetico RdEstoqueAnalitico", "show RdSuperSintetico",
             "checkifnone RdSuperSintetico|RdEstoqueSintetico", "items Compra+|Pedido Cliente|Entrada Interna|Devolução Fornecedor",
             "estilo Produto+|Serviço+|Matéria Prima+", "empty CbClienteEstoque",
             "show CbFuncionarioEstoque CbFornecedorEstoque", "noitem CbExtra1", "show CbExtra1 CbGrupo CbSubGrupo",
             "orders Código|Descrição", "show CbCodigo CbCodigoFabrica CbProduto",
             "rearm RdEstoqueSintetico|RdSuperSintetico", "super: caption LbFuncionarioEstoque=Funcionário / Vendedor",
             "super: hide D CbFornecedorEstoque CbExtra1", "!super: caption LbFuncionarioEstoque=Vendedor do Produto"}),
        row({u"Vendedor em Função do Fornecedor"_s},
            {"hide ModeloEstoque", "show CbEstoque", "caption LbFornecedorCompra=Fornecedor Cadastro Estoque",
             "items venda+|Ordem de Serviço+|Pedido Cliente|Saída Interna|Pré-Pedido|Venda Consignada",
             "empty CbClienteEstoque", "show CbClienteEstoque CbFuncionarioEstoque", "hide CbOrdem CbExtra1",
             "show LbFornecedorCompra ListaFornecedor CbGrupo CbSubGrupo CbCodigo CbCodigoFabrica CbProduto"}),
        row({u"Romaneio de Entrega"_s, u"Romaneio de Entrega por Bairro"_s},
            {"show CbEstoque CbEstilo", "estilo Com Produto", "show CbOutros", "hide GrupoAbc ModeloEstoque",
             "show CbCodigo", "caption LbCodigo=Carro / Objeto", "hide CbCodigoFabrica CbProduto CbGrupo CbSubGrupo",
             "show CbTipoCliente EdUf EdCidade EdAtividade",
             "items venda+|Ordem de Serviço|Orçamento|Pedido Cliente|Pedido Fornecedor|Saída Interna|"
             "Devolução Cliente|Pré-Pedido|Venda Consignada|Dev. Venda Consignada|Venda Cancelada",
             "orders Cliente|Documento|NotaFiscal|Data", "show CbClienteEstoque",
             "hide CbFornecedorEstoque LbFornecedorCompra CbExtra1 CbFornecedorCompra", "show CbFuncionarioEstoque"}),
        row({u"Romaneio de Entrega por Bairro"_s}, {"hide CbEstilo"}),
        row({u"Sugestão de Compra"_s},
            {"show CbEstoque", "rearm RdEstoqueSintetico|RdEstoqueAnalitico",
             "show ModeloEstoque RdEstoqueSintetico RdEstoqueAnalitico",
             "checkifnone RdEstoqueSintetico|RdEstoqueAnalitico", "sint: show GrupoAbc", "!sint: hide GrupoAbc",
             "caption GrupoAbc= Sugestão Compra ", "caption LbA=Dias", "text A=0", "hide LbB B LbC C", "psm",
             "hide RdSuperSintetico", "items venda+|Ordem de Serviço+|Pedido Cliente+|Saída Interna+|Venda Consignada+",
             "show CbCodigo CbCodigoFabrica CbProduto CbOrdem", "orders Código|Descrição",
             "show CbGrupo CbSubGrupo CbFornecedorEstoque CbExtra1", "sint: show CbOutros", "!sint: hide CbOutros",
             "check CkTotal", "caption CkTotal=Negativo", "caption CkSaldo=Positivo", "show CkTotal CkSaldo"}),
        row({u"Movimentação por Vendedor no Total"_s, u"Movimentação por Vendedor no Produto"_s},
            {"hide RdEstoqueSintetico"}),
        row({u"Relação de Produtos por Serial"_s},
            {"show CbOrdem CbEstoque", "items Compra+|Entrada Interna|Compra Consignada", "show CbFornecedorCompra",
             "hide CbExtra1", "show CbSubGrupo", "hide ModeloEstoque", "orders Data|Descrição"}),
    };
    return rows;
}

// Entry point: resets the tab, then applies the rows for the title. Titles must match exactly,
// including case and accents; one that matches no row leaves the tab in its base state and returns
// an empty set. The result names the radios listed by the rearm steps that ran, for example
// RdEstoqueSintetico and RdEstoqueAnalitico for "Sugestão de Compra".
QSet<QString> applyStockPanel(QWidget* tab, const QString& title, const QString& workingMonthStart, QWidget* sender)
{
    Applier a(tab, sender);
    a.base(workingMonthStart);
    // Shared by all matching rows, so a rearm in one row is kept while later rows run.
    QSet<QString> armed;
    // Goes through the whole table without stopping at the first match. "Movimentação de Produtos"
    // depends on this: a common row fills the lists, and three further rows follow for the anal,
    // super and sint models, whose steps run only under their own condition.
    for (const PanelRow& r : panelRows())
        if (r.titles.contains(title))
            for (const PanelStep& s : r.steps)
                a.step(s, armed);
    return armed;
}

} // namespace reports::internal
