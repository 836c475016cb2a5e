#pragma once
#include "platform/db/query.h"
#include <QObject>
#include <QStringList>

namespace shell {
class TFormDazivid;
}

namespace data {

// The central data module: one instance for the run. It fills the hub's
// table-builder registry, holds the datasets on the main tables and the
// scratch queries lent to callers, and runs the table walks.
class TGenericoDb : public QObject {
    Q_OBJECT
public:
    explicit TGenericoDb(shell::TFormDazivid& hub, QObject* parent = nullptr);
    ~TGenericoDb() override;

    shell::TFormDazivid& hub() const { return hub_; }

    // The creation steps: registry, short date format, the start-up audit
    // row, leftover scratch tables, the multi-company flag.
    void CadastrosCreate();

    // The registry names in slot order.
    static const QStringList& registryNames();
    // Runs the builder of one registry entry (nothing when its definition is
    // not part of the program).
    void runBuilder(const QString& registryName, bool withSender);

    // The walks over the registry: every entry (workstation entries with a
    // sender), the workstation entries, the scratch entries.
    void CriaTodosArquivos();
    void CriaTodosArquivosLocais();
    void CriaTodosArquivosTmp();
    // Set by Esc on the hub: the running walk stops after its table.
    bool stopWalk = false;

    // Datasets on the main tables.
    db::Query Empresa, EmpresaV, HstRecPag, Estoque, Venda, Contador, Validade, Versao, VendaDet, MovTanque,
        Cliente, FormaPag, ImpNF, RecPag, Kit, Saldo, ConfigSenha, SenhaGr, OficialFree;
    // Scratch queries; the routine that uses one sets its statement (and,
    // for the second group, its connection).
    db::Query EstoqueFree, DetalheFree, VendaFree, ArqRedeFree, ClienteFree, ArqFree, FormaFree, RecPagFree,
        SenhaFree, ConversaFree, KitFree, SerieFree, UnidadeFree, FuncaoFree, PreContaFree;
    db::Query VendedorFree, ConfigFree, UsuarioFree, PocketFree, TmpFree, PetraxFree, PocketOf, TermFree,
        ProjetoFree, EtapaFree, OcorrenciaFree, FornecFree, DuredivFree, CaixaFree;

private:
    void walk(const std::function<bool(const QString&)>& take, bool senderForAll);
    shell::TFormDazivid& hub_;
};

// The data module of the running program (null before it is created).
extern TGenericoDb* GenericoDb;

} // namespace data
