// The Especial tab's checks and corrections: what each asks before it
// runs, and the memo, counter and message it leaves.
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "reports/especial/especialchecks.h"
#include "reports/especial/especialtab.h"
#include "reports/centre/menurelatorio.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace reports::internal {

// Empty stands for all companies. isHidden is true only for a box explicitly hidden, so a box on a
// page not currently on screen still gives its choice.
QString EspecialTab::chosenCompany() const
{
    return CbEmpresaTxt->isHidden() ? QString() : CbEmpresaTxt->currentText().trimmed();
}

// Writes the parsed number back into the box, so the user sees the length that is really used.
int EspecialTab::codeLength()
{
    auto* size = c<QLineEdit>(u"EdTamanho"_s);
    const int n = int(shell::ParseIntegerText(size->text().trimmed()));
    size->setText(QString::number(n));
    return n;
}

// Runs the routine with the given name and answers whether the name is known, not whether the work
// succeeded: refused input and failed writes answer true as well. Input is tested before the title
// changes or anything is written.
bool EspecialTab::runMaintenance(const QString& routine)
{
    const bool several = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    const QString user = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    EspecialMaintenance maintenance(hub_, several);
    auto* memoTxt = c<QPlainTextEdit>(u"MemoTxt"_s);
    auto* reporter = c<QLabel>(u"LbReporter"_s);
    auto refuse = [&](const QString& text, QWidget* focus) {
        ui::ShowMessageBox(text, u"Atenção"_s, u"OK"_s);
        if (focus)
            focus->setFocus();
    };
    // A hidden box is not missing input, as there is then no company to choose and the routine
    // covers all of them.
    auto companyMissing = [&] { return !CbEmpresaTxt->isHidden() && CbEmpresaTxt->currentText().trimmed().isEmpty(); };
    auto checked = [&] {
        centre_.Restaurar();
        ui::ShowMessageBox(u"Relatório Concluído com Sucesso !!!"_s, u"Atenção"_s, u"OK"_s);
    };
    auto done = [&] {
        centre_.Restaurar();
        ui::ShowMessageBox(user + u", Operação Concluída !!!"_s, u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
    };
    // A correction the server refused is told as not done, nothing changed.
    auto notDone = [&](const QString& text) {
        centre_.Restaurar();
        ui::ShowMessageBox(user + text + u" !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    };
    // Appends only, so each caller clears the memo first or the lines of an earlier check would
    // remain. The label takes the total, as in "Venda Duplicada = 3".
    auto show = [&](const CheckResult& r, const QString& counter) {
        for (const QString& l : r.lines)
            memoTxt->appendPlainText(l);
        reporter->setText(counter + u" "_s + QString::number(r.count));
    };
    // The tick counts only while the box is offered. One left set on a box no longer shown must
    // not turn a plain check into a removal.
    const bool removing = shown(u"CkExcluirDuplicacao"_s) && c<QCheckBox>(u"CkExcluirDuplicacao"_s)->isChecked();

    if (routine == u"VendasDuplicadas"_s) {
        centre_.MudaTitulo(u"Gerando Vendas Duplicadas em no Histórico e no Ativo"_s);
        memoTxt->clear();
        show(maintenance.VendasDuplicadas(chosenCompany(), removing), u"Venda Duplicada ="_s);
        checked();
    } else if (routine == u"MovimentoSemProduto"_s) {
        centre_.MudaTitulo(u"Gerando Movimentação sem Produtos"_s);
        memoTxt->clear();
        // Takes no company, and neither does ProdutoSemMovimento below: both go through the
        // documents of all companies even when one is chosen on the tab.
        show(maintenance.MovimentoSemProduto(), u"Movimento sem Produtos ="_s);
        checked();
    } else if (routine == u"ProdutoSemMovimento"_s) {
        centre_.MudaTitulo(u"Gerando Produto sem Movimentação"_s);
        memoTxt->clear();
        show(maintenance.ProdutoSemMovimento(removing), u"Produto sem Movimento ="_s);
        checked();
    } else if (routine == u"RelCodigoDuplicado"_s) {
        // Called for its effect on the box alone; this check does not depend on a length.
        codeLength();
        // The comma lets one statement show the refusal and answer true, since refuse itself
        // returns nothing.
        if (companyMissing())
            return refuse(user + u", Empresa deve ser Preenchida !!!"_s, CbEmpresaTxt), true;
        auto* memo = c<QPlainTextEdit>(u"MemoCodigoDuplicado"_s);
        memo->clear();
        centre_.MudaTitulo(u"Verificando Códigos Duplicados"_s);
        for (const QString& l : maintenance.RelCodigoDuplicado(chosenCompany()))
            memo->appendPlainText(l);
        done();
    } else if (routine == u"RelUniformizar"_s) {
        const int length = codeLength();
        auto* size = c<QLineEdit>(u"EdTamanho"_s);
        if (companyMissing())
            return refuse(user + u", Empresa deve ser Preenchida !!!"_s, CbEmpresaTxt), true;
        // Together with the next test this admits lengths from 1 to 11. Both come before the memo
        // is cleared, so a refusal leaves the previous report on screen.
        if (length <= 0)
            return refuse(user + u", Tamanho do código não pode ser menor ou igual a Zero !!!"_s, size), true;
        if (length > 11)
            return refuse(user + u", Tamanho do código não pode ser maior que 11 !!!"_s, size), true;
        auto* memo = c<QPlainTextEdit>(u"MemoUniforme"_s);
        memo->clear();
        centre_.MudaTitulo(u"Uniformizando Tamanho de Código Interno"_s);
        for (const QString& l : maintenance.RelUniformizar(length, chosenCompany()))
            memo->appendPlainText(l);
        done();
    } else if (routine == u"RelUniformizarCodigoCliente"_s) {
        centre_.MudaTitulo(u"Uniformizando Código de Cliente"_s);
        // An empty answer means success, whether codes were changed or there was nothing to
        // change. Any text is the reason and goes into the red message.
        const QString failure = maintenance.RelUniformizarCodigoCliente();
        if (!failure.isEmpty())
            return notDone(u", os Códigos de Cliente não foram uniformizados: "_s + failure), true;
        done();
    } else if (routine == u"TransferirCustos"_s) {
        auto* origin = c<QComboBox>(u"CbEmpresaOrigem"_s);
        const QString from = origin->currentText().trimmed();
        const QString to = c<QComboBox>(u"CbEmpresaDestino"_s)->currentText().trimmed();
        // Only the origin is required. An empty destination is accepted and means the products
        // that carry no company.
        if (from.isEmpty())
            return refuse(u"Defina Primeiro o Nome da Empresa Origem da Trnasferência de Custos !!!"_s, origin), true;
        if (from == to)
            return refuse(u"A Empresa Origem não pode ser igual a Empresa Destino !!!"_s, origin), true;
        const QString failure = maintenance.TransferirCustos(from, to);
        if (!failure.isEmpty())
            return notDone(u", a Transferência de Custo não foi feita: "_s + failure), true;
        ui::ShowMessageBox(u"Transferência de Custo Realizada com Sucesso. Tecle (Enter) !!!"_s, u"Sucesso"_s, u"OK"_s, 0,
                           ui::clGreen);
    } else if (routine == u"ZerarEstoque"_s) {
        if (companyMissing())
            return refuse(u"É Necessário definir qual a Empresa !!!"_s, CbEmpresaTxt), true;
        // The balances may be recounted before the documents are laid out
        // from them, and again from the documents once they are posted.
        hub_.panels().ShowStockCount(QString(), 0);
        centre_.MudaTitulo(u"Zerando Arquivo de Estoque"_s);
        const QStringList numbers = maintenance.ZerarEstoque(chosenCompany());
        centre_.Restaurar();
        // Comes before the answers are examined, so the balances are counted again even when one
        // document failed and the other was posted.
        hub_.panels().ShowStockCount(QString(), 0);
        for (const QString& n : numbers)
            if (n.startsWith(u'!')) {
                // Only the first error is told. The entry and the exit are posted separately, so
                // one of them may stand although this message appears. A blank answer is no error:
                // that side had nothing to move.
                ui::ShowMessageBox(user + u", não foi possível zerar o estoque: "_s + n.mid(1), u"Atenção"_s, u"OK"_s, 0,
                                   ui::clRed);
                return true;
            }
        ui::ShowMessageBox(user + u", Operação Concluída !!!"_s, u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
    } else if (routine == u"RelTirarAspas"_s) {
        auto* memo = c<QPlainTextEdit>(u"MemoTiraExtendido"_s);
        memo->clear();
        centre_.MudaTitulo(u"Tirando Caracter Extendido"_s);
        for (const QString& l : maintenance.RelTirarAspas())
            memo->appendPlainText(l);
        done();
    } else {
        // Reached only for a name no branch knows, with no message shown and nothing run.
        return false;
    }
    return true;
}

} // namespace reports::internal
