// The document screen's keys: the focus entering and leaving its grids and
// fields, and the keys of the list, the lines, the totals and the memos.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/documentlist.h"
#include "stock/movement/internal.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/cfg.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QScopedValueRollback>
#include <cmath>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock::internal {

using namespace Qt::StringLiterals;

// Focus events are acted on here and still passed to the base filter. A key press alone can be
// swallowed, when keyDown answers true for it.
bool TEstoqueSaida::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
        // The memo and the edits of the totals count as the list: entering one of them runs the
        // same step as entering the list grid.
        if (watched == DbgVenda || watched == MemoVenda || totals.values().contains(qobject_cast<QLineEdit*>(watched)))
            enterList();
        else if (watched == DbgVendaDetalhe)
            ui::runGuarded([this] { enterItems(); });
        else if (watched == DbgRecPag)
            buttons.value(u"Excluir"_s)->hide();
    } else if (event->type() == QEvent::FocusOut) {
        // Each grid undoes on leaving what belongs to its focus: the lines reset the tag of
        // "BtMenuEstoque", and the ledger shows the "Excluir" it hid on entering.
        if (watched == DbgVendaDetalhe)
            buttons.value(u"BtMenuEstoque"_s)->setProperty("tag", 0);
        else if (watched == DbgRecPag)
            buttons.value(u"Excluir"_s)->show();
        else if (watched == totals.value(u"DescontoTotal"_s)) {
            // Once the edit has stored what was typed; not when a message
            // or another window takes the focus.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // What was typed and refused is told alone and puts
                        // the cashier back on the field: the exit waits for
                        // the field to be left again.
                        if (QApplication::activeModalWidget() || totals.value(u"DescontoTotal"_s)->hasFocus())
                            return;
                        // This runs later from the event loop, outside the guards of the event
                        // that queued it, so it needs its own.
                        ui::runGuarded([this] { DescontoTotalExit(); });
                    },
                    Qt::QueuedConnection);
        }
    }
    if (event->type() != QEvent::KeyPress || !w)
        return ui::Screen::eventFilter(watched, event);
    bool consumed = false;
    // The assignment happens only when keyDown returns. A handler left by an exception keeps
    // consumed false, and the base filter then decides about the key.
    ui::runGuarded([&] { consumed = keyDown(w, static_cast<QKeyEvent*>(event)); });
    return consumed || ui::Screen::eventFilter(watched, event);
}

// The first test that matches answers: true uses the key up, false leaves it to the widget. The
// order carries meaning, as the keys for the whole screen come first and the TOTAL column is
// tested before Insert, Escape and Return.
bool TEstoqueSaida::keyDown(QWidget* sender, QKeyEvent* k)
{
    const int key = k->key();
    // Other modifiers are masked out, such as the one Qt sets for the numeric keypad, so that they
    // cannot spoil the comparison below.
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    // Used up on every watched widget; a line edit, for one, would otherwise delete text to the
    // right of its cursor.
    if (mods == Qt::ControlModifier && key == Qt::Key_Delete)
        return true;
    if (key == Qt::Key_F1) {
        shell::ShowHelpTopic(hub_, u"COMOUSAR"_s);
        return true;
    }
    // Every key but Ctrl+Delete and F1 reaches this dereference, so TabelaAtiva must already point
    // to a query when the first key arrives.
    db::Query& q = *module->state.TabelaAtiva;
    // Up on a row still being inserted gives the row up. The state tested is that of the active
    // table, whichever widget has the focus.
    if (key == Qt::Key_Up && q.state() == db::DatasetState::Insert) {
        CancelarClick();
        return true;
    }
    const bool inList = sender == DbgVenda, inItems = sender == DbgVendaDetalhe, inLedger = sender == DbgRecPag;
    const QString listColumn = selectedColumn(Grid::Header);
    const QString itemColumn = selectedColumn(Grid::Items);
    // TOTAL takes no typing: a key that gets this far stores a pending header edit first and then
    // moves on to the lines, so the lines are entered with the header posted.
    if (inList && listColumn == u"TOTAL"_s) {
        db::Query& v = module->Venda();
        if (editing(v))
            v.post();
        DbgVendaDetalhe->setFocus();
        enterItems();
        return true;
    }
    if (inLedger && key == Qt::Key_Tab) {
        DbgVenda->setFocus();
        return true;
    }
    // The key is used up even when including is not offered, so it then does nothing at all.
    if (key == Qt::Key_Insert) {
        if (includeVisible())
            IncluirClick();
        return true;
    }
    // The decimal comma.
    if (k->text() == u"."_s) {
        // A grid names the field by its selected column, another widget by its "field" property.
        // The edits of the totals count as money without asking typedAsMoney.
        const QString field = inList ? listColumn : inItems ? itemColumn : sender->property("field").toString();
        bool money = totals.values().contains(qobject_cast<QLineEdit*>(sender));
        money = money || typedAsMoney(field);
        if (money) {
            // In an edit the comma goes in at the cursor, so "12" followed by a point reads "12,".
            // The two grids leave the exchange to typePointAsComma, and a sender that is neither
            // keeps its point.
            if (auto* e = qobject_cast<QLineEdit*>(sender)) {
                e->insert(u","_s);
                return true;
            }
            if (inList || inItems)
                return shell::typePointAsComma(sender, k);
        }
    }
    if (key == Qt::Key_Escape && (inList || inItems)) {
        db::Query& d = inList ? module->Venda() : module->Detalhe();
        // While a row is being edited Escape is used up without running SairClick, so the screen
        // is not left over values not yet stored.
        if (!editing(d))
            SairClick();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (inList) {
            const QModelIndex at = DbgVenda->currentIndex();
            // Return stops one column short of the last. With 8 columns the test is column < 6, so
            // columns 0 to 5 step on to 1 to 6, and Return on 6 goes to the lines.
            if (at.isValid() && at.column() < vendaModel->columnCount() - 2)
                DbgVenda->setCurrentIndex(vendaModel->index(at.row(), at.column() + 1));
            else {
                DbgVendaDetalhe->setFocus();
                enterItems();
                // recNo counts from 1 and the model's rows from 0: record 3 selects row 2. A recNo
                // of 0 is held at row 0.
                if (itemModel->rowCount() > 0)
                    DbgVendaDetalhe->setCurrentIndex(itemModel->index(std::max(0, module->Detalhe().recNo() - 1), 0));
            }
            return true;
        }
        if (inItems) {
            const QModelIndex at = DbgVendaDetalhe->currentIndex();
            db::Query& d = module->Detalhe();
            // Return on an empty description ends the typing of lines: the unfinished line is
            // cancelled and the focus goes to the freight, or to "DbAcrescimo" when the freight is
            // hidden.
            if (itemColumn == u"DESCRICAO"_s && d.isOpen() && editing(d) && d.textOf(u"DESCRICAO"_s).isEmpty()) {
                CancelarClick();
                (totals.value(u"DbFrete"_s)->isVisible() ? totals.value(u"DbFrete"_s) : totals.value(u"DbAcrescimo"_s))->setFocus();
                return true;
            }
            // Here the last column is reached, unlike in the list: with 6 columns, 0 to 4 step on,
            // and Return on column 5 asks for a new line.
            if (at.isValid() && at.column() < itemModel->columnCount() - 1) {
                DbgVendaDetalhe->setCurrentIndex(itemModel->index(at.row(), at.column() + 1));
            } else {
                // Once RecPag holds rows, a further line needs the right "VendaMudaVendaPaga".
                // With RecPag closed or empty the right is not asked for.
                db::Query& r = module->dataset(u"RecPag"_s);
                if (!r.isOpen() || r.isEmpty() || hub_.rights().UserHasRight(u"VendaMudaVendaPaga"_s))
                    IncluirClick();
            }
            return true;
        }
        // Moving the focus away also fires the FocusOut case of eventFilter, which queues
        // DescontoTotalExit; it must not be called here as well.
        if (sender->objectName() == u"DescontoTotal"_s) {
            DbgVenda->setFocus();
            return true;
        }
        // The memos keep Return for themselves, as a line break in the text.
        if (sender == MemoVenda || sender->objectName() == u"MemoDetalhe"_s)
            return false;
        // In the remaining widgets Return acts as Tab.
        focusNextChild();
        return true;
    }
    if (inList && (key == Qt::Key_F3 || key == Qt::Key_F4)) {
        AtalhoDawn(Grid::Header, key);
        return true;
    }
    if (inItems && (key == Qt::Key_F3 || key == Qt::Key_F4)) {
        AtalhoDawn(Grid::Items, key);
        return true;
    }
    // Recalculates the margins of the products on the document's lines and stores them in estoque:
    // the sale price and the resale price each give a percentage over the cost.
    if ((key == Qt::Key_F11 || key == Qt::Key_F12) && sender->objectName() == u"DescontoTotal"_s) {
        hub_.panels().ShowStatusPanel(u"Calculando Margem de Lucro !!!!"_s);
        db::Query& d = module->Detalhe();
        db::Query& v = module->Venda();
        db::Query estoque(&hub_.ZivaraRede);
        // A setting that is empty, not a number or negative gives 0 decimals, hence a scale of 1
        // and whole percentages.
        const int decimals = std::max(0, shell::cfg::text(hub_.settings, shell::cfg::Decimais).toInt());
        const double scale = std::pow(10.0, decimals);
        // Cuts and does not round. With 2 decimals, a cost of 3 and a price of 5 give 66.666...,
        // which is stored as 66.66.
        const auto cut = [scale](double x) { return std::trunc(x * scale) / scale; };
        for (d.first(); d.isOpen() && !d.eof(); d.next()) {
            // The stock row is found by the line's product and the header's company. A line whose
            // row cannot be read or does not exist is passed over, and the loop goes on.
            if (!hub_.sql().OpenQueryRetrying(estoque, hub_.ZivaraRede,
                                              u"select * from estoque where Codigo="_s + db::quote(d.textOf(u"CODIGO"_s))
                                                  + u" and Empresa="_s + db::quote(v.textOf(u"EMPRESA"_s)) + u" limit 0,1"_s,
                                              false)
                || estoque.isEmpty())
                continue;
            const double cost = estoque.fieldByName(u"PRECOCUSTO"_s).asFloat();
            // The cost is the divisor below, so a product without a positive cost keeps the
            // margins it has.
            if (cost <= 0)
                continue;
            estoque.edit();
            estoque.fieldByName(u"MARGEMLUCRO"_s).setAsFloat(cut((estoque.fieldByName(u"PRECOVENDA"_s).asFloat() - cost) * 100 / cost));
            estoque.fieldByName(u"MARGEMLUCROREVENDA"_s)
                .setAsFloat(cut((estoque.fieldByName(u"PRECOREVENDA"_s).asFloat() - cost) * 100 / cost));
            estoque.post();
        }
        // The loop has run the lines' cursor to the end; it is put on the first line, not on the
        // one it came from.
        if (d.isOpen())
            d.first();
        hub_.panels().ShowStatusPanel(QString());
        return true;
    }
    return false;
}

// The selected column and the key choose the look-up, and the first match returns. A column
// without one falls through to the end with nothing opened, and keyDown uses the key up all the
// same.
void TEstoqueSaida::AtalhoDawn(Grid grid, int key)
{
    const bool list = grid == Grid::Header;
    const QString column = selectedColumn(list ? Grid::Header : Grid::Items);
    db::Query& v = module->Venda();
    const auto lookup = [&](db::Query& target, const QString& table, const QString& field, const QString& condition,
                            const QString& title, const QString& extra, const QString& into, const QString& database = u"Rede"_s,
                            const QString& third = QString()) {
        // The look-up writes the choice into this dataset's field, so the row has to be in edit
        // state before it opens.
        if (!editing(target))
            target.edit();
        // The look-up takes a whole clause after its table name.
        const QString clause = condition.isEmpty() ? QString() : u"where "_s + condition;
        shell::OpenF3Lookup(hub_, table, database, field, extra, third, title, 200, extra.isEmpty() ? 0 : 120,
                            third.isEmpty() ? 0 : 100, third.isEmpty() ? 420 : 520,
                            shell::FieldTarget{&target, into}, field, clause, nullptr, QString(), true);
        (list ? vendaModel : itemModel)->refreshCurrent();
    };
    // The look-ups that depend on a company call this first. With the EMPRESA column shown but
    // blank it warns, puts the focus on the list's first column and leaves through quietAbort, so
    // the look-up after it does not open. Where the column is not shown nothing is demanded.
    const auto companyFirst = [&] {
        if (columnShown(v, u"EMPRESA"_s) && v.textOf(u"EMPRESA"_s).trimmed().isEmpty()) {
            ui::ShowMessageBox(nick() + u" defina primeiro a Empresa !!!"_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
            focusGrid(Grid::Header, vendaModel->fieldName(0), true);
            ui::quietAbort();
        }
    };
    const QString staff = u"Demissao<'1867-10-01' or Demissao is null"_s;
    // F4 searches revenda where F3 searches vendedor, yet both fill VENDEDOR. It serves both
    // grids, the target being the header or the line accordingly.
    if (key == Qt::Key_F4 && column == u"VENDEDOR"_s) {
        lookup(list ? v : module->Detalhe(), u"revenda"_s, u"Fantasia"_s, staff, u"Relação de Revendas"_s, u"Estado"_s,
               u"VENDEDOR"_s);
        return;
    }
    // The consignment look-up has the first say on F3 in both grids; the ordinary ones below run
    // only when it answers false.
    if (key == Qt::Key_F3 && consignmentLookup(list, column))
        return;
    if (list && key == Qt::Key_F3) {
        if (column == u"NATUREZA"_s) {
            lookup(v, u"natureza"_s, u"Codigo"_s, QString(), u"Natureza da Operação"_s, u"Descricao"_s, u"NATUREZA"_s);
            return;
        }
        if (column == u"EMPRESA"_s) {
            // The one look-up here that reads from "Tmp" instead of the default "Rede".
            lookup(v, u"empresav"_s, u"Descricao"_s, QString(), u"Empresas do Grupo"_s, QString(), u"EMPRESA"_s, u"Tmp"_s);
            return;
        }
        if (column == u"VENDEDOR"_s) {
            lookup(v, u"vendedor"_s, u"Nome"_s, staff, u"Relação de Funcionários"_s, u"Tipo"_s, u"VENDEDOR"_s);
            return;
        }
    }
    if (list && (((key == Qt::Key_F3 || key == Qt::Key_F4) && column == u"CLIENTE"_s)
                 || (key == Qt::Key_F3 && column == u"DESTINATARIO"_s))) {
        companyFirst();
        const QString target = column;
        // CLIENTE may hold a customer or a supplier. The caption its column currently shows tells
        // which, so a changed caption text changes the branch taken below.
        const QString label = headerCaption_.value(u"CLIENTE"_s);
        const auto account = [&](const QString& mode) {
            if (!editing(v))
                v.edit();
            // Emptied before the screen opens, because the choice comes back through this setting:
            // a choice left from an earlier call would otherwise be taken for a new one.
            shell::cfg::setText(hub_.settings, shell::cfg::VidaCliente, QString());
            // Customer, company, account, walk-in name, module, prospect.
            shell::Screens::open(hub_, finance::screens::VidaMostrar,
                                 {v.textOf(u"CLIENTE"_s), v.textOf(u"EMPRESA"_s),
                                  shell::cfg::text(hub_.settings, shell::cfg::VendaContaCliente), QString(), QString(), mode},
                                 this, u"&Clientes"_s);
            const QString chosen = shell::cfg::text(hub_.settings, shell::cfg::VidaCliente).trimmed();
            // No choice leaves the field as it was. The target is the column the key was pressed
            // on, so the same screen fills CLIENTE or DESTINATARIO.
            if (!chosen.isEmpty())
                module->setFieldValue(v, target, chosen);
            vendaModel->refreshCurrent();
        };
        // F4 opens the account screen only for an Orcamento. For other kinds it matches no branch,
        // and only the focus moves on to VENDEDOR.
        if (key == Qt::Key_F4 && kind_ == Kind::Orcamento && target == u"CLIENTE"_s)
            account(u"SIM"_s);
        else if (key == Qt::Key_F3 && (target == u"DESTINATARIO"_s || label.contains(u"Cliente [ F3 ]"_s)))
            account(u"NAO"_s);
        else if (key == Qt::Key_F3 && label.contains(u"Fornecedor [ F3 ]"_s))
            lookup(v, u"fornec"_s, u"Fantasia"_s, QString(), u"Relação de Fornecedores"_s, QString(), u"CLIENTE"_s);
        focusGrid(Grid::Header, u"VENDEDOR"_s, true);
        return;
    }
    if (!list && key == Qt::Key_F3) {
        db::Query& d = module->Detalhe();
        // After the product the focus goes to the quantity. A DevolucaoConsignada does not open
        // the product list from here.
        if ((column == u"DESCRICAO"_s || column == u"CODIGO"_s) && kind_ != Kind::DevolucaoConsignada) {
            VerProdutosClick();
            focusGrid(Grid::Items, u"QTDE"_s, true);
            return;
        }
        if (column == u"VENDEDOR"_s) {
            companyFirst();
            // With no line yet, one is included first, so that the look-up has a row to write to.
            if (d.isOpen() && d.isEmpty())
                IncluirClick();
            lookup(d, u"vendedor"_s, u"Nome"_s, staff, u"Relação de Funcionários"_s, u"Tipo"_s, u"VENDEDOR"_s);
            return;
        }
        if (column == u"LOTE"_s) {
            if (d.isOpen() && d.isEmpty())
                IncluirClick();
            // Only lots of the line's own product and company are offered, so both should be
            // filled in before the look-up opens.
            lookup(d, u"validade"_s, u"Lote"_s,
                   u"Codigo="_s + db::quote(d.textOf(u"CODIGO"_s)) + u" and Empresa="_s + db::quote(d.textOf(u"EMPRESA"_s)),
                   u"Lote de Validade"_s, u"Saldo"_s, u"LOTE"_s, u"Rede"_s, u"Validade"_s);
            return;
        }
    }
}

}  // namespace stock::internal
