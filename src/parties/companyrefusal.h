#pragma once
// The refusal of a register row without its company where the shop keeps
// several: it names the list and the column to fill.
#include <QString>

namespace parties {

// `list` says whose list it is ("clientes", "fornecedores" ...).
inline QString blankCompanyRefusal(const QString& list)
{
    using namespace Qt::StringLiterals;
    return u"Empresa não Pode Ficar em branco, você está em ambiente Multi-Empresa: preencha a coluna \"Empresa (F3)\" "_s
           u"da lista de "_s
           + list + u" com uma empresa do grupo (F3 lista as empresas da Tabela de Empresas) !!!"_s;
}

} // namespace parties
