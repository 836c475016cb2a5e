#pragma once
// What the workshop's data module asks of the screen it serves: the number
// and company boxes, a few captions and states, the focus, the rights and
// options the screen cached when it opened, and the supervisor release.
// The screen implements it; the tests fake it.
#include <QString>

namespace workshop::internal {

// The rights the screen caches when it opens.
struct OficinaDireitos {
    bool alterarComPagamento = false;  // servicoalterarcompag
    bool ordemAlterar = false;         // oficinaordemservicoalterar
    bool orcamentoAlterar = false;     // oficinaorcamentoalterar
};

// The workshop options the screen caches when it opens.
struct OficinaOpcoes {
    bool numeracaoSimilar = false;
    bool liberaPendenciaFin = true;
    bool calculeQtde = false;
    bool servicoFuncionarioExige = false;
    qint64 numeroOsInicial = 1;
    bool manterDataNaConversao = false;  // a converted budget keeps its date
};

class OficinaTela {
public:
    virtual ~OficinaTela() = default;
    // The number box (OsNumero, "  -        /  ").
    virtual QString numero() const = 0;
    virtual void setNumero(const QString& numero) = 0;
    // The company box (CbEmpresa).
    virtual QString empresa() const = 0;
    virtual bool empresaVisivel() const = 0;
    // The caption of the plate label (LbPlaca).
    virtual QString legendaPlaca() const = 0;
    // Whether the invoice field (OsFiscal) is shown.
    virtual bool notaVisivel() const = 0;
    // Whether the button Incluir is enabled.
    virtual bool incluirHabilitado() const = 0;
    // Focus on a control by its name (DbgVenda, OsData, DbNomeCliente ...)
    // or on a column of the item grid.
    virtual void focar(const QString& controle) = 0;
    virtual void focarColuna(const QString& campo) = 0;
    virtual const OficinaDireitos& direitos() const = 0;
    virtual const OficinaOpcoes& opcoes() const = 0;
    // A budget being converted into an order.
    virtual bool convertendo() const = 0;
    // Another user's release (TFormDazivid.AuthorizeBySupervisor).
    virtual bool liberar(const QString& legenda, const QString& direito, const QString& historico) = 0;
    // The price choice offered on a product with other prices.
    virtual void escolherPreco() {}
    // The item grid's sort: its column and order-by text.
    virtual int colunaOrdem() const { return 0; }
    virtual QString ordem() const { return QStringLiteral("recno"); }
};

} // namespace workshop::internal
