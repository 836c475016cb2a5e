// The payment-split dialog as the till's detailed payment uses it: the
// posted sale's total spread over a payment form in equal instalments, sent
// to the ledger with F8.
#include "pos/pagamentovenda.h"
#include "data/joinedtransaction.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "pos/balcao.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The total is read once, in the constructor, and send() later combines it with what the widgets
// hold at that moment. Nothing reaches the ledger until send() runs, so closing the dialog any
// other way leaves the sale without rows from here.
class TPagamentoVenda : public QDialog {
public:
    TPagamentoVenda(TBalcao& b, const QString& numero, const QString& cliente, const QString& vendedor)
        : QDialog(&b), hub_(b.hub()), numero_(numero), cliente_(cliente), till_(b.NumCaixa->text().trimmed())
    {
        Q_UNUSED(vendedor);
        setObjectName(u"PagamentoVenda"_s);
        setWindowTitle(u"Pagamento"_s);
        setModal(true);
        auto* box = new QVBoxLayout(this);
        auto* form = new QFormLayout;
        // total_ keeps its initial 0 when the query fails or finds no such sale for the company;
        // the dialog still opens and then shows zero.
        db::Query doc(&hub_.ZivaraRede);
        if (doc.open(u"select Total from venda where Numero="_s + db::quote(numero) + u" and Empresa="_s
                     + db::quote(hub_.setting(u"EmpresaPadrao"_s)))
            && !doc.isEmpty())
            total_ = doc.field(0).asFloat();
        ValorTotal = new QLabel(shell::FormatNumberText(total_, 2), this);
        ValorTotal->setObjectName(u"ValorTotal"_s);
        CbForma = new QComboBox(this);
        CbForma->setObjectName(u"CbForma"_s);
        db::Query forms(&hub_.ZivaraRede);
        if (forms.open(u"select Descricao from formapag order by Descricao"_s))
            for (forms.first(); !forms.eof(); forms.next())
                CbForma->addItem(forms.field(0).asString());
        // findText gives -1 when the configured form is not in the list; the combo then stays on
        // its first entry instead of being cleared.
        const int usual = CbForma->findText(hub_.setting(u"VendaFormaPagamento"_s));
        if (usual >= 0)
            CbForma->setCurrentIndex(usual);
        Parcelas = new QLineEdit(u"1"_s, this);
        Parcelas->setObjectName(u"Parcelas"_s);
        form->addRow(u"Valor Total "_s + hub_.setting(u"GlobalMoeda"_s), ValorTotal);
        form->addRow(u"Forma de Pagamento"_s, CbForma);
        form->addRow(u"Parcelas"_s, Parcelas);
        box->addLayout(form);
        EnviarParaContas = new QPushButton(u"F8 - Distribua os Valores acima para Contas a Receber / Recebidas"_s, this);
        EnviarParaContas->setObjectName(u"EnviarParaContas"_s);
        box->addWidget(EnviarParaContas);
        connect(EnviarParaContas, &QPushButton::clicked, this, ui::guarded([this] { send(); }));
    }

    QLabel* ValorTotal;
    QComboBox* CbForma;
    QLineEdit* Parcelas;
    QPushButton* EnviarParaContas;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // The key goes through the button's own click, so keyboard and mouse share one guarded
        // path into send(). Returning here keeps F8 from QDialog's own key handling.
        if (e->key() == Qt::Key_F8) {
            EnviarParaContas->click();
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    // The instalments, rounded, the last one taking the remainder; a cash
    // form is paid at once.
    void send()
    {
        // toInt gives 0 for blank or non-numeric text, and the lower bound of 1 turns that and
        // negative numbers into a single instalment, which also keeps the division below from
        // dividing by zero.
        const int count = std::max(1, Parcelas->text().trimmed().toInt());
        const QString forma = CbForma->currentText();
        // The form is recognised by its exact text. This flag decides the type, due date, payment
        // date, reconciliation and real value of the rows, so a renamed cash form would be booked
        // as receivable.
        const bool cash = forma == u"DINHEIRO"_s;
        const QDate day = serverDate(hub_);
        const QString company = hub_.setting(u"EmpresaPadrao"_s);
        const QString operador = hub_.setting(u"ApelidoUsuario"_s) + (till_.isEmpty() ? QString() : u"("_s + till_ + u")"_s);
        const double part = shell::RoundByPrecision(0, total_ / count);
        // A null GenericoDb ends the expression before it is dereferenced and counts as a failed
        // write. All instalments go through one runWrite call.
        const bool ok = data::GenericoDb && data::internal::runWrite(*data::GenericoDb, u"Pagamento"_s, [&](data::internal::WriteStatements& w) {
            double left = total_;
            for (int i = 1; i <= count; ++i) {
                // Taking what is left in the last round makes the rows add up to total_ however
                // part was rounded. With a total of 100, three instalments and a part of 33, left
                // runs 100, 67, 34 and the last row gets 34.
                const double amount = i == count ? left : part;
                left -= amount;
                // The first instalment falls due one month after the server's day, not on it.
                // Counting from day each time avoids drift: 31 January gives the last day of
                // February, then 31 March again.
                const QDate due = cash ? day : day.addMonths(i);
                // The joined values must stay in the order of the column list, since nothing else
                // ties them together.
                w.exec(u"insert into recpag (Documento,Empresa,DataDocumento,Cliente,Tipo,CustoPrincipal,CustoSecundario,"
                       u"Historico,FormaPagamento,Datavencimento,DataPagamento,TipoLancamento,Conciliado,ClienteConta,"
                       u"ValorPrevisto,ValorReal,Operador,DataHoraAtualizado) values ("_s
                       + QStringList{db::quote(numero_ + u"-F"_s + shell::FormatZeroPadded(i, 2)), db::quote(company),
                                     db::sqlDate(day), db::quote(cliente_), cash ? u"'4'"_s : u"'2'"_s,
                                     db::quote(hub_.setting(u"VendaCustoPrincipal"_s)),
                                     db::quote(hub_.setting(u"VendaCustoSecundario"_s)), db::quote(numero_),
                                     db::quote(forma), db::sqlDate(due), cash ? db::sqlDate(day) : u"null"_s,
                                     u"'NORMAL'"_s, cash ? u"'SIM'"_s : u"'NÃO'"_s,
                                     db::quote(hub_.setting(u"VendaContaCliente"_s)), db::sqlNumber(amount),
                                     cash ? db::sqlNumber(amount) : u"null"_s, db::quote(operador),
                                     db::sqlDateTime(QDateTime::currentDateTime())}
                             .join(u',')
                       + u")"_s);
            }
        });
        // After a failed write the dialog stays open with the entries intact, so the user can send
        // again.
        if (!ok)
            return;
        // Set only after the write succeeded. PagamentoMostrar returns nothing and ignores the
        // result of exec, so this setting is what the dialog leaves behind to tell a sent payment
        // from a closed one.
        hub_.setSetting(u"PagamentoLancado"_s, u"S"_s);
        accept();
    }

    shell::TFormDazivid& hub_;
    QString numero_, cliente_, till_;
    double total_ = 0;
};

} // namespace

void PagamentoMostrar(TBalcao& b, const QString& numero, const QString& cliente, const QString& vendedor)
{
    // exec blocks until the dialog closes, so the dialog can live on the stack although it has b
    // as its parent.
    TPagamentoVenda dialog(b, numero, cliente, vendedor);
    dialog.exec();
}

} // namespace pos::internal
