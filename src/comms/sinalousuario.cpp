#include "comms/sinalousuario.h"

namespace comms::internal {

TSinaloUsuario* SinaloUsuario = nullptr;

TSinaloUsuario::TSinaloUsuario(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SinaloUsuario"));
    setWindowTitle(QStringLiteral("Sinalo"));
    SinaloUsuario = this;
}

} // namespace comms::internal
