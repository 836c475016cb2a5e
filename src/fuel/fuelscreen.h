#pragma once
// What the fuel screens' declarations need: their datasets, their base and
// the classes they point at.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class QueryGridModel;
}
namespace db {
class WriteStatements;
}
namespace shell {
class HubContext;
class RegisterScreen;
struct Refusal;
}

namespace fuel::internal {

// What a fuel document screen (a `moviment` header, its `movdet` lines and
// its ledger rows) holds: the datasets, their grids and the common verbs.
struct DocumentParts {
    explicit DocumentParts(db::Connection* connection) : Moviment(connection), MovDet(connection), RecPag(connection) {}

    db::Query Moviment, MovDet, RecPag;
    ui::QueryGridModel* model = nullptr;
    ui::QueryGridModel* detModel = nullptr;
    ui::QueryGridModel* recPagModel = nullptr;
    QTableView* DbgMoviment = nullptr;
    QTableView* DbgMovDet = nullptr;
    QTableView* DbgRecPag = nullptr;
    QLabel* Status = nullptr;
    QFrame* PnFiltro = nullptr;
    QPushButton *Incluir = nullptr, *Gravar = nullptr, *Alterar = nullptr, *Cancelar = nullptr, *Excluir = nullptr,
                *Refresh = nullptr, *Pagamento = nullptr, *NotaFiscal = nullptr, *Imprimir = nullptr, *Saida = nullptr;
};

} // namespace fuel::internal
