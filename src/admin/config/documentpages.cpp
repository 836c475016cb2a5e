// The document pages of the configuration screen: the counters of
// `contador`, the invoice defaults and printer, the simple-note headings,
// the print types and conversions each movement kind offers (stored at once)
// and the texts printed in the body of orders and quotes, with the buttons
// that open the layout designers.
#include "admin/config/configuracao.h"
#include "admin/config/dbcontrols.h"
#include "admin/config/designers.h"
#include "admin/config/pagelayout.h"
#include "platform/ui/form.h"
#include "admin/config/printtypes.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/print/systemprinters.h"
#include "shell/hub/printers.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "platform/db/query.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {


// Takes any box layout, so the caller decides whether buttons stand side by side or one under the
// other. The button is returned to be connected, and auto-default is off so that Enter in a field
// does not open a designer.
QPushButton* button(QWidget* parent, QBoxLayout* row, const QString& name, const QString& text)
{
    QPushButton* b = ui::button(parent, name, text);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

} // namespace

// The colour tells the user whose setting it is: teal for the ConfigGrL and ConfigCn rows, navy
// for the others. The row is compared by address and not read, so it may still be closed.
QLabel* TConfiguracaoGlobal::caption(QWidget* parent, const QString& label, const db::Query* row)
{
    auto* c = new QLabel(label, parent);
    c->setStyleSheet(row == &ConfigGrL || row == &ConfigCn ? kTealText : kNavyText);
    return c;
}

// The button is made without a parent; the caller has to place it in a widget's layout, which then
// owns it. The callback may be empty, and it runs when the choice returns, whether or not another
// printer was picked.
QPushButton* TConfiguracaoGlobal::printerChoiceButton(const QString& name, std::function<void()> chosen)
{
    auto* choose = new QPushButton(u"Escolher Impressora"_s);
    choose->setObjectName(name);
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, ui::guarded([this, chosen] {
                hub_.printers().ShowPrinterChoice();
                if (chosen)
                    chosen();
            }));
    return choose;
}

// The form must already belong to a widget, which becomes the edit's parent. The object name is
// "Db" plus the column as written, so "isspadrao" gives "Dbisspadrao", and a second control on the
// same column needs a name of its own.
QLineEdit* TConfiguracaoGlobal::boundEdit(QFormLayout* form, const QString& label, db::Query* row, const QString& column)
{
    QWidget* parent = form->parentWidget();
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(u"Db"_s + column);
    controls_->bind(edit, row, column);
    form->addRow(caption(parent, label, row), edit);
    return edit;
}

// Works like boundEdit for a list. Items may be empty when the entries are known later, as with
// the printers, and an editable list accepts texts that are not among its entries.
QComboBox* TConfiguracaoGlobal::boundList(QFormLayout* form, const QString& label, db::Query* row,
                                          const QString& column, const QStringList& items, bool editable)
{
    QWidget* parent = form->parentWidget();
    auto* list = new QComboBox(parent);
    list->setObjectName(u"Db"_s + column);
    list->setEditable(editable);
    list->addItems(items);
    controls_->bind(list, row, column);
    form->addRow(caption(parent, label, row), list);
    return list;
}

// Puts the caption above the memo and gives the memo the page's spare height. The page's layout
// must be a QVBoxLayout, as the cast is unchecked.
QPlainTextEdit* TConfiguracaoGlobal::boundMemo(QWidget* page, const QString& label, db::Query* row,
                                               const QString& column)
{
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    layout->addWidget(caption(page, label, row));
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName(u"Db"_s + column);
    controls_->bind(memo, row, column);
    layout->addWidget(memo, 1);
    return memo;
}

// Creates and binds the controls without reading any data. Lists that depend on the moment, the
// printers and the ticks of a movement kind, are left empty here and filled by documentPageShown.
void TConfiguracaoGlobal::buildDocumentPages()
{
    // The counters: every one edited in the row but the two invoice
    // counters, which are written only when their edits changed.
    {
        QFormLayout* f = PageForm(page(u"PgNumeracaodoContador"_s));
        // Each pair is the label and then the column; the column's spelling also goes into the
        // control's object name, as in "DbPEDIDO".
        const std::pair<const char*, const char*> counters[] = {
            {"Compra", "Compra"},       {"Venda", "Venda"},
            {"Orçamento", "Orcamento"}, {"Pedido", "PEDIDO"},
            {"Ordem de Serviço", "OS"}, {"Devezi", "devezi"},
            {"Tratamento Dental", "ATENDIMENTO"}, {"Devolução", "DEVOLUCAOCLIENTE"},
            {"Produção", "PRODUCAO"},   {"Produção Orçamento", "PRODUCAOORCAMENTO"}};
        // The labels hold accented letters and are read as UTF-8, while the column names are plain
        // ASCII.
        for (const auto& [label, column] : counters)
            boundEdit(f, QString::fromUtf8(label), &Contador, QLatin1String(column));
        QWidget* parent = f->parentWidget();
        // Made by hand instead of through boundEdit, so neither this edit nor the next is known to
        // controls_: loading and committing the bound controls pass them by.
        EdNotaFiscal = new QLineEdit(parent);
        EdNotaFiscal->setObjectName(u"EdNotaFiscal"_s);
        EdNotaFiscalServico = new QLineEdit(parent);
        EdNotaFiscalServico->setObjectName(u"EdNotaFiscalServico"_s);
        f->addRow(caption(parent, u"Nota Fiscal"_s, &Contador), EdNotaFiscal);
        f->addRow(caption(parent, u"Nota Fiscal Serviços"_s, &Contador), EdNotaFiscalServico);
        boundEdit(f, u"Contador Inicial na numeração do documento"_s, &Contador, u"NUMDOCUMENTO"_s);
        boundEdit(f, u"Contador da Numeração de Produtos"_s, &Contador, u"estoque"_s);
    }
    // Nota Fiscal.
    {
        QWidget* w = page(u"PgNotaFiscal"_s);
        auto* start = PageBox(w, u" Preencher Inicialmente a Nota Fiscal com : "_s);
        // Editable with no entries yet, so an operation can be typed even while the list is empty.
        boundList(start, u"Natureza da Operação"_s, &ConfigGr, u"natureza"_s, {}, true);
        boundEdit(start, u"ISS padrão na Impressão da Nota Fiscal"_s, &ConfigGr, u"isspadrao"_s);
        // Bound to this workstation's row, unlike its neighbours, because a printer belongs to one
        // machine; its caption is therefore teal.
        DbImpressoraNotaFiscal =
            boundList(start, u"Impressora Padrão local Nota Fiscal"_s, &ConfigGrL, u"impressoranotafiscal"_s, {});
        const std::pair<const char*, const char*> taxes[] = {
            {"% INSS", "perinss"}, {"% PIS", "perpis"}, {"% COFINS", "percofins"}, {"% CSLL", "percsll"},
            {"% IRRF", "perirrf"}};
        for (const auto& [label, column] : taxes)
            boundEdit(start, QLatin1String(label), &ConfigGr, QLatin1String(column));
        auto* notes = PageBox(w, u" Informações Complementares "_s);
        // Gives the columns Obs1 to Obs6, labelled with the same numbers.
        for (int i = 1; i <= 6; ++i)
            boundEdit(notes, u"Observação "_s + QString::number(i), &ConfigGr, u"Obs"_s + QString::number(i));
        // The three designers one under the other: side by side they are
        // wider than the page.
        auto* row = new QVBoxLayout;
        static_cast<QVBoxLayout*>(w->layout())->addLayout(row);
        connect(button(w, row, u"BtDefineFiscal"_s, u"Configurar Nota Fiscal Venda e Serviço"_s), &QPushButton::clicked,
                this, ui::guarded([this] { TDefineFiscal(hub_, this); }));
        connect(button(w, row, u"BtDefineServico"_s, u"Configurar Nota Fiscal de Serviço"_s), &QPushButton::clicked,
                this, ui::guarded([this] { TDefineServico(hub_, this); }));
        connect(button(w, row, u"BtDefineServicoFatura"_s, u"Configurar Nota Fiscal de Serviço e Fatura"_s),
                &QPushButton::clicked, this, ui::guarded([this] { TDefineServicoFatura(hub_, this); }));
    }
    // Fatura + Boleto + Cheque: the other layout designers.
    {
        QWidget* w = page(u"PgConfiguracaodeFormulario"_s);
        auto* column = new QVBoxLayout;
        static_cast<QVBoxLayout*>(w->layout())->addLayout(column);
        connect(button(w, column, u"BtDefineFatura"_s, u"Configurar Fatura / Duplicata"_s), &QPushButton::clicked, this,
                ui::guarded([this] { TDefineFatura(hub_, this); }));
        // This page has no bank or account to offer, so the slip and cheque designers get an empty
        // text.
        connect(button(w, column, u"BtDefineBoleto"_s, u"Configurar Boleto Bancário"_s), &QPushButton::clicked, this,
                ui::guarded([this] { TDefineBoletoTestaBoleto(hub_, this, QString()); }));
        connect(button(w, column, u"BtDefineCheque"_s, u"Configurar Impressão Cheque"_s), &QPushButton::clicked, this,
                ui::guarded([this] { TDefineChequeMostraConfiguracaoCheque(hub_, this, QString()); }));
        connect(button(w, column, u"BtDefineCarne"_s, u"Configurar Carnê"_s), &QPushButton::clicked, this,
                ui::guarded([this] { TDefineCarne(hub_, this); }));
    }
    // Nota Simples + Bobinas: the heading and the titles of the notes.
    {
        QWidget* w = page(u"PgNotaSimples"_s);
        QFormLayout* f = PageForm(w);
        boundEdit(f, u"Nome da Empresa"_s, &ConfigGr, u"empresa"_s);
        boundEdit(f, u"Mensagem que deve aparecer no Topo das Notas"_s, &ConfigGr, u"enderecoempresa1"_s);
        boundEdit(f, u"( Endereço + CGC + Telefone ) para o topo das Notas"_s, &ConfigGr, u"enderecoempresa2"_s);
        auto* titles = PageBox(w, u" Defina o Nome do Cabeçalho das Notas Simples "_s);
        // One heading for each kind of note, all in the shared row, so a change shows on the notes
        // of the other workstations too.
        const std::pair<const char*, const char*> names[] = {
            {"Na Venda", "TituloVenda"},
            {"Na Compra", "TituloCompra"},
            {"No Orçamento", "TituloOrcamento"},
            {"Na Entrada Interna", "TituloEntInterna"},
            {"No Pedido do Cliente", "TituloPedido"},
            {"Na Saída Interna", "TituloSaiInterna"},
            {"Na Devolução Cliente", "TituloDevCliente"},
            {"Na Devolução Fornecedor", "TituloDevFornecedor"},
            {"Na Ordem de Serviço", "TituloOrdemServico"}};
        for (const auto& [label, column] : names)
            boundEdit(titles, QString::fromUtf8(label), &ConfigGr, QLatin1String(column));
    }
    // Movimentação de Estoque: print types and conversions by movement kind.
    {
        QWidget* tab = PageTab(page(u"PgMovimentacaodeEstoque"_s), u"Impressão e Conversão"_s);
        auto* lists = new QHBoxLayout;
        static_cast<QVBoxLayout*>(tab->layout())->addLayout(lists, 1);
        // Builds a titled list as one of three equal columns. It captures locals by reference and
        // is called just while the page is built.
        auto column = [&](const QString& title, const QString& name) {
            auto* v = new QVBoxLayout;
            v->addWidget(new QLabel(title, tab));
            auto* list = new QListWidget(tab);
            list->setObjectName(name);
            v->addWidget(list, 1);
            lists->addLayout(v, 1);
            return list;
        };
        TipoMovimentacao = column(u"Tipo de Movimentação"_s, u"TipoMovimentacao"_s);
        TipoMovimentacao->addItems(MovementKinds());
        TipoImpressao = column(u"Tipos de Impressão"_s, u"TipoImpressao"_s);
        TipoConversao = column(u"Tipos de Conversão"_s, u"TipoConversao"_s);
        QFormLayout* f = PageForm(tab);
        QStringList orders;
        // Combines nine keys with two directions into 18 entries, from "[Documento] (Crescente)"
        // and "[Documento] (Decrescente)" to "[Total] (Decrescente)". The text itself is what the
        // column stores, so changing the wording would stop stored values from matching.
        for (const char* key : {"Documento", "Data", "Usuário", "Funcionário", "Cliente", "N. Fiscal", "Cupom",
                                "Objeto", "Total"})
            for (const char* way : {"Crescente", "Decrescente"})
                orders << u"["_s + QString::fromUtf8(key) + u"] ("_s + QLatin1String(way) + u")"_s;
        boundList(f, u"Tipo de Ordenação"_s, &ConfigGr, u"tipoordenacao"_s, orders);
        // Follows the current row rather than a mouse click, so moving through the kinds with the
        // arrow keys refills the two other lists as well.
        connect(TipoMovimentacao, &QListWidget::currentRowChanged, this, ui::guarded([this] { TipoMovimentacaoClick(); }));
        // itemChanged is also sent when code changes an item, which is why TipoMovimentacaoClick
        // blocks the list's signals while filling it.
        connect(TipoImpressao, &QListWidget::itemChanged, this, ui::guarded([this] { TipoImpressaoClickCheck(); }));
        connect(TipoConversao, &QListWidget::itemChanged, this, ui::guarded([this] { TipoConversaoClickCheck(); }));
        // A tab's page sits in the tab widget's inner stack, so the tab widget is two parents up.
        // The checked cast leaves out the connection if that is not so.
        auto* tabs = tab->parentWidget()->parentWidget();
        // The page may be opened on another of its tabs, where documentPageShown does nothing for
        // the lists; calling it again at each tab change fills them when their tab comes to the
        // front.
        if (auto* t = qobject_cast<QTabWidget*>(tabs))
            connect(t, &QTabWidget::currentChanged, this, ui::guarded([this] {
                        documentPageShown(u"PgMovimentacaodeEstoque"_s);
                    }));
    }
    // The texts printed in the body of the documents.
    boundMemo(page(u"PgOrdemdeServico"_s),
              u"Dados sobre Forma de Pagamento e Garantia que deve aparecer no Corpo da Ordem de Serviço"_s, &ConfigGr,
              u"servicomemo"_s);
    boundMemo(page(u"PgOrcamento"_s),
              u"Dados sobre forma de pagamento e garantia que deve aparecer na impressão Nota de Orçamento"_s,
              &ConfigGr, u"orcamentomemo"_s);
    boundMemo(page(u"PgPrePedido"_s),
              u"Dados sobre forma de pagamento e garantia que deve aparecer na impressão Nota de Pré Pedido"_s,
              &ConfigGr, u"prepedidomemo"_s);
    boundMemo(page(u"PgPedidodeCliente"_s),
              u"Dados sobre forma de pagamento e garantia que deve aparecer na impressão Nota de Pedido do Cliente"_s,
              &ConfigGr, u"pedidomemo"_s);
}

// Brings up to date what may have changed since the page was built or last shown. It is called
// with the page's name, both when a page is shown and from the tab change above, and names not
// listed here need nothing.
void TConfiguracaoGlobal::documentPageShown(const QString& name)
{
    // The printers installed now, after a blank entry; the stored one is
    // chosen (none when it is no longer installed).
    const auto printers = [this](std::initializer_list<QComboBox*> lists) {
        // Asked once for each showing and shared by all the lists of the page.
        const QStringList installed = print::installedPrinters();
        for (QComboBox* list : lists) {
            list->clear();
            list->addItem(u"    "_s);
            list->addItems(installed);
            // Clearing the list lost its selection, so the control is made to show its column
            // again; this has to come after the entries are in.
            controls_->reload(list);
        }
    };
    if (name == u"PgNotaFiscal"_s) {
        printers({DbImpressoraNotaFiscal});
    } else if (name == u"PgRuzavir"_s) {
        printers({DbImpressoraPreConta, DbImpressoraLocal});
    } else if (name == u"PgMovimentacaodeEstoque"_s) {
        // The tab widget is found by the page's name plus "Abas", here
        // "PgMovimentacaodeEstoqueAbas"; under another name the lists would stay empty.
        auto* tabs = page(name)->findChild<QTabWidget*>(name + u"Abas"_s);
        if (tabs && tabs->currentWidget() == TipoMovimentacao->parentWidget()) {
            // Selecting row 0 when it is already current sends no signal, so the lists are filled
            // by a direct call. From any other row, setCurrentRow sends currentRowChanged, which
            // leads to the same method.
            if (TipoMovimentacao->currentRow() == 0)
                TipoMovimentacaoClick();
            else
                TipoMovimentacao->setCurrentRow(0);
        }
    }
}

// The shared row's counterpart of localValue: a closed or empty row or an unknown column gives an
// empty text.
QString TConfiguracaoGlobal::networkValue(const QString& column) const
{
    if (!ConfigGr.isOpen() || ConfigGr.isEmpty() || !ConfigGr.hasField(column))
        return {};
    return ConfigGr.fieldByName(column).asString();
}

// Refills both tick lists for the chosen movement kind from the shared row. The catalogue says
// which entries can be offered, and the column's text which of them are on.
void TConfiguracaoGlobal::TipoMovimentacaoClick()
{
    // There is no current item before a kind is first selected, and then there is nothing to fill.
    const QListWidgetItem* chosen = TipoMovimentacao->currentItem();
    if (!chosen)
        return;
    const QString kind = chosen->text();
    const auto fill = [&](QListWidget* list, const QStringList& catalogue, const QString& column) {
        // Adding an item and setting its tick would send itemChanged, and storeTicks would then
        // store a half-filled list as the user's choice. The block ends with each call of the
        // lambda.
        const QSignalBlocker block(list);
        list->clear();
        for (const KindEntry& e : KindEntries(catalogue, networkValue(column), kind)) {
            auto* item = new QListWidgetItem(e.name, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(e.on ? Qt::Checked : Qt::Unchecked);
        }
    };
    fill(TipoImpressao, TotalImpressao(), u"tipoimpressao"_s);
    fill(TipoConversao, TotalConversao(), u"tipoconversao"_s);
}

void TConfiguracaoGlobal::TipoImpressaoClickCheck() { storeTicks(TipoImpressao, TotalImpressao(), u"tipoimpressao"_s); }

void TConfiguracaoGlobal::TipoConversaoClickCheck() { storeTicks(TipoConversao, TotalConversao(), u"tipoconversao"_s); }

// Stores the ticks of the chosen kind as soon as one changes. The whole list is gathered again
// rather than the one item, so the column always receives the complete set shown on screen.
void TConfiguracaoGlobal::storeTicks(QListWidget* list, const QStringList& catalogue, const QString& column)
{
    // The ticks belong to a movement kind; without a chosen one there is no telling where they go.
    const QListWidgetItem* chosen = TipoMovimentacao->currentItem();
    if (!chosen || !ConfigGr.isOpen())
        return;
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text();
    // The store below posts the whole shared row, so texts typed in its other controls are written
    // into it first and go along.
    controls_->commitAll(&ConfigGr);
    // The function gets the column's text as read under the lock, not the one shown on screen, and
    // puts this kind's ticks into it.
    StoreRowColumnAtOnce(ConfigGr, u"configgr"_s, column, [&](const QString& stored) {
        return StoreKindTicks(catalogue, stored, chosen->text(), ticked);
    });
}

// Changes one column of a row and stores it within a transaction. The new text is worked out from
// the locked value, so reading, changing and posting count as one step for other workstations.
// Returns false when there is no connection, no transaction could be started or the commit failed;
// an exception is passed on after the rollback.
bool TConfiguracaoGlobal::StoreRowColumnAtOnce(db::Query& row, const QString& table, const QString& column,
                                               const std::function<QString(const QString&)>& change)
{
    // The column is read again under a lock, so lines another workstation
    // stored meanwhile are kept.
    db::Connection* connection = row.connection();
    // Only a row that exists in the table and can be found by its recno can be read again; a row
    // still being inserted has nothing to lock.
    const bool stored = !row.isEmpty() && row.hasField(u"recno"_s) && row.state() != db::DatasetState::Insert;
    if (!connection)
        return false;
    // Opened on the row's own connection, so that the locked read and the row's post belong to the
    // same transaction.
    db::WriteTransaction transaction(*connection);
    if (!transaction.active())
        return false;
    // The value in memory is the starting point and stays in use for a new row, or when the second
    // read finds nothing.
    QString current = row.isEmpty() ? QString() : row.fieldByName(column).asString();
    if (stored) {
        // "for update" holds the record until the commit or rollback, so another workstation doing
        // the same waits and then sees this change. The table and column names go into the
        // statement as they are, so callers must pass fixed names; the recno is quoted.
        db::Query fresh(connection);
        if (fresh.open(u"select "_s + column + u" from "_s + table + u" where recno="_s
                       + db::quote(row.fieldByName(u"recno"_s).asString()) + u" for update"_s)
            && !fresh.isEmpty())
            current = fresh.field(0).asString();
    }
    try {
        // Appends a record when the table has none, so the very first setting can be stored this
        // way too.
        EditRow(row);
        row.fieldByName(column).setAsString(change(current));
        // Posts all edited columns of the row, not just this one.
        row.post();
    } catch (...) {
        // Releases the lock before the exception goes on to the caller; the rethrow keeps the
        // failure from looking like a stored change.
        transaction.rollback();
        throw;
    }
    return transaction.commit();
}

} // namespace admin::internal
