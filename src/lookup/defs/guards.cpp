// Delete guards: a lookup row whose text is still stored elsewhere stays.
#include "lookup/hooks.h"

namespace lookup::internal {

namespace {

constexpr unsigned kNickValue = gf::Nick | gf::NeedsValue;

std::vector<DeleteGuard> extraGuard(const char* column)
{
    return {{.table = "estoque", .column = column, .field = "DESCRICAO",
             .message = "Impossível Excluir. Registro Usado no Arquivo de Estoque !!!"}};
}

std::vector<DeleteGuard> titleGuard(const char* column)
{
    return {{.table = "produtos", .column = column, .field = "DESCRICAO",
             .message = "Impossível Excluir. Registro Usado em Itens de Produção !!!"}};
}

std::vector<DeleteGuard> costGuard(const char* priSecColumn, const char* ledgerColumn)
{
    return {{.table = "prisec", .column = priSecColumn, .field = "DESCRICAO",
             .place = "Centro de Resultado x Plano de Contas", .flags = gf::NeedsValue},
            {.table = "recpag", .column = ledgerColumn, .field = "DESCRICAO", .flags = gf::NeedsValue | gf::LedgerPlace}};
}

} // namespace

const std::vector<GuardDef>& guardDefs()
{
    static const std::vector<GuardDef> defs = {
        {"PontoOco",
         {{.table = "ponto", .column = "motivo", .field = "descricao",
           .message = ", Impossível Excluir. Registro usado em Ponto Eletrônico !!!", .flags = kNickValue}}},
        {"Grupo",
         {{.table = "estoque", .column = "grupo", .field = "DESCRICAO",
           .message = ", Impossível Excluir. Registro Usado em Estoque !!!", .flags = kNickValue}}},
        {"SubGrupo",
         {{.table = "estoque", .column = "subgrupo", .field = "DESCRICAO",
           .message = ", Impossível Excluir. Registro Usado em Estoque !!!", .flags = kNickValue}}},
        {"Unidade",
         {{.hook = unidadeRelacionada},
          {.table = "vendadet", .column = "unidade", .field = "DESCRICAO",
           .message = ", Impossível Excluir. Unidade usada em Movimento de Estoque !!!", .flags = kNickValue},
          {.table = "osdet", .column = "unidade", .field = "DESCRICAO",
           .message = ", Impossível Excluir. Unidade usada em Movimento de Estoque Ordem de Serviço !!!", .flags = kNickValue},
          {.table = "estoque", .column = "Unidade", .field = "DESCRICAO",
           .message = ", Impossível Excluir. Unidade usada no Cadastro de Estoque !!!", .flags = kNickValue}}},
        {"Conta",
         {{.table = "recpag", .column = "ClienteConta", .field = "CLIENTECONTA",
           .message = ", Impossível Excluir. Conta usada em Lançamentos do Financeiro !!!", .flags = kNickValue},
          {.table = "formapag", .column = "clienteconta", .field = "CLIENTECONTA",
           .message = ", Impossível Excluir. Conta usada em Forma de Pagamento !!!", .flags = kNickValue}}},
        {"Correio", {{.hook = correioExclusao}}},
        {"FormaPag",
         {{.table = "recpag", .column = "formapagamento", .field = "descricao", .flags = gf::NeedsValue | gf::LedgerPlace}}},
        {"Extra1", extraGuard("EstoqueExtra1")},
        {"Extra2", extraGuard("EstoqueExtra2")},
        {"Extra3", extraGuard("EstoqueExtra3")},
        {"Funcao",
         {{.table = "vendedor", .column = "Tipo", .field = "DESCRICAO",
           .message = "Impossível Excluir. Registro Usado no Arquivo de Funcionários / Vendedores !!!"}}},
        {"Titulo01", titleGuard("CARACTERISTICA01")}, {"Titulo02", titleGuard("CARACTERISTICA02")},
        {"Titulo03", titleGuard("CARACTERISTICA03")}, {"Titulo04", titleGuard("CARACTERISTICA04")},
        {"Titulo05", titleGuard("CARACTERISTICA05")}, {"Titulo06", titleGuard("CARACTERISTICA06")},
        {"Titulo07", titleGuard("CARACTERISTICA07")}, {"Titulo08", titleGuard("CARACTERISTICA08")},
        {"Titulo09", titleGuard("CARACTERISTICA09")}, {"Titulo10", titleGuard("CARACTERISTICA10")},
        {"Titulo11", titleGuard("CARACTERISTICA11")}, {"Titulo12", titleGuard("CARACTERISTICA12")},
        {"CcustoS", costGuard("Secundario", "CustoSecundario")},
        {"Ccustop", costGuard("Principal", "CustoPrincipal")},
        {"Indica",
         {{.table = "cliente", .column = "Indicacao", .field = "INDICACAO", .place = "Clientes", .flags = gf::NeedsValue},
          {.table = "clipot", .column = "Indicacao", .field = "INDICACAO", .place = "Clientes Potenciais", .flags = gf::NeedsValue},
          {.table = "clistdby", .column = "Indicacao", .field = "INDICACAO", .place = "Cliente StandBy", .flags = gf::NeedsValue}}},
        {"TipoCli",
         {{.table = "cliente", .column = "TipoCli", .field = "TIPO", .message = "Impossível Excluir. Registro Usado em Cliente !!!"}}},
        {"Ciente",
         {{.table = "cliente", .column = "ciente", .field = "descricao",
           .message = "Impossível Excluir. Registro Usado em Cliente !!!"}}},
        {"Atividad",
         {{.table = "cliente", .column = "Atividade", .field = "ATIVIDADE",
           .message = "Impossível Excluir. Atividade Usada em Cliente !!!"},
          {.table = "clipot", .column = "Atividade", .field = "ATIVIDADE",
           .message = "Impossível Excluir. Atividade Usada em Cliente Potencial !!!"}}},
    };
    return defs;
}

} // namespace lookup::internal
