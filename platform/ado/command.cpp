#include "ado/ado.h"

#include "ado/statement.h"

namespace ado {

std::shared_ptr<Command> Command::Create()
{
    return std::shared_ptr<Command>(new Command());
}

bool Command::Execute(qint64* rowsAffected, int options, Error* error)
{
    if (!connection_) {
        if (rowsAffected) *rowsAffected = 0;
        detail::SetClosedError(error);
        return false;
    }
    return connection_->Execute(text_, parameters_, rowsAffected, error);
}

} // namespace ado
