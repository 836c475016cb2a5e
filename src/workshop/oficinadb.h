#pragma once
// TOficinaDb: the data module of the workshop screen. It holds the document
// on the screen (header `Os` in `os`, items `OsDetalhe` in `osdet`, its
// ledger rows `RecPag`) and carries the rules of an order or a budget in
// the datasets' events and the fields' typed-text rules: the defaults of a
// new header, who may change it, its checks, its number, its totals, the
// item lines with their prices, stock and serial numbers, and deletion.
//
// Every write goes through the one post as the kind "OS" or "OR" allows:
// a new header with its number drawn under the counter's lock, a line with
// its stock, serial and the header's total, a kit's lines, a header's
// deletion with its lines and ledger rows; each one transaction, asked
// nothing while it writes.
#include "platform/db/query.h"
#include "data/rowvalues.h"
#include "fiscal/api/session.h"
#include "workshop/oficinatela.h"
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace shell {
class HubContext;
struct Refusal;
}

namespace data {
struct DocumentKind;
struct LineRecord;
struct PostResult;
}

namespace workshop::internal {

class TOficinaDb {
public:
    TOficinaDb(shell::HubContext& hub, OficinaTela& tela);
    ~TOficinaDb();
    TOficinaDb(const TOficinaDb&) = delete;
    TOficinaDb& operator=(const TOficinaDb&) = delete;

    db::Query Os, OsDetalhe, RecPag;

    // The item quantity and unit when a saved line entered edit; 0 and
    // nothing otherwise.
    double QtdeAnterior = 0;
    QString UnidadeAnterior;
    // The customer's overdue debts released for the document on the screen.
    bool PendenciaLiberada = false;

    // The header edit rule switched off while the screen (or the item rules)
    // edit the header themselves.
    class SemRegraDeEdicao {
    public:
        explicit SemRegraDeEdicao(TOficinaDb& db) : db_(db), was_(db.regraDeEdicao_) { db.regraDeEdicao_ = false; }
        ~SemRegraDeEdicao() { db_.regraDeEdicao_ = was_; }

    private:
        TOficinaDb& db_;
        bool was_;
    };

    // The payments rule: the document has ledger rows and the user may not
    // change a document with payments.
    bool pagamentosBloqueiam() const;
    // The payments message (shown, not a stop).
    void mensagemPagamentos() const;

    // Opens the header of a document (none: an empty header) and its items
    // and ledger rows; the number box is the screen's.
    bool AbrirDocumento(const QString& empresa, const QString& numero);
    // Reloads the items (in the screen's sort) and the ledger rows.
    void MontaDetalhe(int coluna, const QString& ordem);
    // The payments the document has, each its form and amount: its rows in
    // the ledger and in its history, and the customer's account row it
    // raised. A ledger the server refuses stops the caller, the table named:
    // what cannot be read may be paid.
    std::vector<fiscal::LedgerPaid> pagamentos() const;
    // The part of the total the customer's account took: what the order's
    // own rows did not pay.
    double parteDaConta(double pagoNasLinhas) const;
    // The unit price of a product row by the customer's price list; mode
    // "Free" for a kit component.
    double QualPreco(const QString& modo, const data::RowValues& produto) const;
    // The header's total written and the header read again.
    void TotalizaOrdemServico();
    // The ICMS percent of the current item from its product.
    void Icms(const data::RowValues& produto);

    // Converts the budget on the screen into a service order: the checks
    // and questions first, then one write (the order's header with its
    // number, the lines renumbered with their stock, the budget's ledger
    // rows renamed, the budget removed). Answers the order's number; a
    // refusal or a "no" stops quietly.
    QString ConverterOrcamento();

    // A text typed into a field of a dataset, as a data-aware control hands
    // it over: the field's typed-text rule, or the value and its validation.
    // A refusal aborts quietly and leaves the field as it was.
    void digitar(db::Query& d, const QString& campo, const QString& texto);

private:
    struct Linha;
    shell::HubContext& hub_;
    OficinaTela& tela_;
    bool regraDeEdicao_ = true;
    bool validando_ = true;  // field validations on (a rule writing its own fields switches them off)
    QString estadoCliente_;

    void wire();
    // The kind of the document on the screen, by the number box.
    bool ordem() const;
    const data::DocumentKind& kind() const;
    QString nick() const;
    void say(const QString& text, const QString& caption, int colour, const QString& kind = QStringLiteral("OK")) const;
    bool ask(const QString& text, const QString& caption, const QString& kind = QStringLiteral("?")) const;
    [[noreturn]] void stop() const;
    [[noreturn]] void refuse(const shell::Refusal& r) const;

    // ---- header
    void OSBeforeInsert(db::Query& d);
    void OSAfterInsert(db::Query& d);
    void OsBeforeEdit(db::Query& d);
    void OSBeforePost(db::Query& d);
    std::uint64_t writeHeader(db::Query& d);
    void AfterPost(db::Query& d);
    void OSBeforeDelete(db::Query& d);
    void writeHeaderDeletion(db::Query& d);
    void validarCabecalho(db::Query& d, const QString& campo);
    bool digitarCabecalho(db::Query& d, const QString& campo, const QString& texto);
    // The sums of the lines the order's total takes (raw materials left
    // out), the line `excluido` left out too: their discounts (each line's
    // whole, its discount per unit times its quantity) and totals.
    struct SomaLinhas {
        double descontos = 0, total = 0;
    };
    // A read refused is told (the table named) and stops: no total is made
    // of lines that were not read.
    SomaLinhas somaLinhas(const QString& excluido = QString()) const;
    double somaItens(const QString& excluido = QString(), double extra = 0) const;
    // The same inside a write: nothing when the read is refused, `erro` why.
    std::optional<SomaLinhas> lerSomaLinhas(const QString& excluido, QString& erro) const;
    // The statement of the document's ledger rows in `tabela` (recpag or
    // hstconta), without an order.
    QString linhasDoDocumento(const QString& tabela) const;

    // ---- items
    void OsDetalheBeforeInsert(db::Query& d);
    void OsDetalheAfterInsert(db::Query& d);
    void OsDetalheBeforeEdit(db::Query& d);
    void OsDetalheAfterEdit(db::Query& d);
    void linhaConcluida(db::Query& d);
    void OsDetalheBeforePost(db::Query& d);
    std::uint64_t writeLine(db::Query& d);
    void OsDetalheAfterPost(db::Query& d);
    void OsDetalheBeforeDelete(db::Query& d);
    void writeLineDeletion(db::Query& d);
    void OsDetalheAfterDelete(db::Query& d);
    void validarItem(db::Query& d, const QString& campo);
    bool digitarItem(db::Query& d, const QString& campo, const QString& texto);
    void OsDetalheCodigoSetText(db::Query& d, const QString& texto);
    bool expandirKit(const QString& codigo);
    // The one product of the order's company whose code is `codigo` with
    // zeros in front ("2" for 00002); empty when none or several are.
    QString comZeros(const QString& codigo) const;
    void OsDetalheCodigoFornecedorSetText(db::Query& d, const QString& texto);
    void OsDetalheDescricaoSetText(db::Query& d, const QString& texto);
    void OsDetalheDescricaoValidate(db::Query& d);
    void OsDetalheQtdeSetText(db::Query& d, const QString& texto);
    void OsDetalheDESCONTOValidate(db::Query& d);
    void linhaPorTexto(db::Query& d, const QString& campo, const QString& texto);
    // The line's commission follows its amount, by the line's percent (a
    // line without one keeps the value it was given).
    void comissaoDaLinha(db::Query& d);
    // The line's discount value and total from its price, quantity and
    // percents, whichever was typed.
    void totalDaLinha(db::Query& d, bool manterDesconto = false);
    void setCampo(db::Query& d, const QString& campo, const QString& valor);
    void setNumero(db::Query& d, const QString& campo, double valor);
    // The product of the order's company by its code, the columns a line
    // reads of it. Kept for the line being typed: its checks, prices, post
    // and stock move take the row its code or its quantity read (the
    // quantity is weighed against the balance as it stands); a line begun,
    // edited, posted or deleted reads it afresh.
    std::optional<data::RowValues> produto(const QString& codigo) const;
    std::optional<data::RowValues> produto(const QString& codigo, const QString& empresa) const;
    struct ProdutoLido {
        QString codigo, empresa;
        data::RowValues row;
    };
    mutable std::optional<ProdutoLido> produtoLido_;
    // The unit a line's post found registered, and its relation.
    struct UnidadeLida {
        QString descricao;
        double relacao = 0;
    };
    std::optional<UnidadeLida> unidadeLida_;
    // The units found registered for the order `unidadesDe_`, by their relation.
    QString unidadesDe_;
    QHash<QString, double> unidades_;
    double precoDoItem(const data::RowValues& produto, bool dolarMinusculo);
    // What a line's write moves: the stock (signed by the kind), its unit's relation.
    struct Movimento;
    // `sempre`: the stock of an order's line whatever the screen shows (a conversion);
    // `unidade`: the quantity's unit when it is not the line's own.
    Movimento movimentoDe(const db::Query& d, double quantidade, bool sempre = false, const QString& unidade = {}) const;
    // What a stored line removed gives back: its quantity, and the serial
    // its save took out of stock.
    Movimento linhaQueVolta(const db::Query& d) const;
    void itemWriteFailed(const QString& what) const;
    bool postarComTotal(const data::LineRecord& r, const QString& excluido, double proprio, const QString& assunto,
                        data::PostResult* result = nullptr);
};

} // namespace workshop::internal
