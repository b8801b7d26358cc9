#pragma once

#include "ado/ado_export.h"

#include <QString>

namespace Ado {

enum class Engine { SQLite, PostgreSQL };

// Where the suite's database lives, written as a URL:
//   sqlite:/path/to/file.db
//   postgresql://user:password@host:port/database
struct ADO_EXPORT DatabaseAddress
{
    Engine engine = Engine::SQLite;
    QString path;     // SQLite file
    QString host;     // PostgreSQL
    int port = 5432;
    QString user;
    QString password;
    QString database;

    // Raises 5 with a Spanish description when the text is not such an address.
    static DatabaseAddress parse(const QString &url);
    QString toDisplayString() const; // without the password
};

} // namespace Ado
