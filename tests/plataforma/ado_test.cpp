#include "ado/connection.h"
#include "ado/session.h"
#include "ado/sqltext.h"
#include "basedeprueba.h"
#include "runtime/conversions.h"
#include "runtime/error.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int errorNumberOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const Runtime::RuntimeError &error) {
        return error.number();
    }
    return 0;
}

class Ado_ : public testing::Test
{
protected:
    void SetUp() override
    {
        base.ejecuta(
            QStringLiteral("INSERT INTO Vendedor (Vn_Cve_Vendedor, Vn_Descripcion, Vn_Nivel) VALUES ('V1', 'Uno', 1)"));
        base.ejecuta(
            QStringLiteral("INSERT INTO Vendedor (Vn_Cve_Vendedor, Vn_Descripcion, Vn_Nivel) VALUES ('V2', 'Dos', 2)"));
    }

    Pruebas::BaseDePrueba base;
};

TEST_F(Ado_, readsFieldsByNameWhateverTheirCase)
{
    Ado::Recordset result = base.conexion()->Execute(
        QStringLiteral("SELECT Vn_Cve_Vendedor, Vn_Nivel FROM Vendedor ORDER BY Vn_Cve_Vendedor"));
    ASSERT_FALSE(result.atEnd());
    EXPECT_EQ(result.field(QStringLiteral("VN_CVE_VENDEDOR")).toString(), QStringLiteral("V1"));
    EXPECT_EQ(result.field(QStringLiteral("vn_cve_vendedor")).toString(), QStringLiteral("V1"));
    EXPECT_EQ(Runtime::toInteger16(result.field(QStringLiteral("Vn_Nivel"))), 1);
    EXPECT_EQ(errorNumberOf([&] { result.field(QStringLiteral("Vn_Password")); }), Runtime::ErrorNumber::ItemNotFound);
    result.moveNext();
    EXPECT_EQ(result.field(QStringLiteral("Vn_Cve_Vendedor")).toString(), QStringLiteral("V2"));
    result.moveNext();
    EXPECT_TRUE(result.atEnd());
    EXPECT_EQ(errorNumberOf([&] { result.field(0); }), Runtime::ErrorNumber::NoCurrentRecord);
    EXPECT_EQ(errorNumberOf([&] { result.moveNext(); }), Runtime::ErrorNumber::NoCurrentRecord);
}

TEST_F(Ado_, reportsNullsAsNullAndCountsTheRecordsAStatementAffected)
{
    const Ado::Recordset nulo = base.conexion()->Execute(QStringLiteral("SELECT Vn_Password FROM Vendedor"));
    EXPECT_TRUE(Runtime::isNull(nulo.field(0)));
    qint64 affected = 0;
    base.conexion()->Execute(QStringLiteral("UPDATE Vendedor SET Vn_Nivel = 3"), &affected);
    EXPECT_EQ(affected, 2);
    base.conexion()->Execute(QStringLiteral("UPDATE Vendedor SET Vn_Nivel = 3 WHERE Vn_Cve_Vendedor = 'X'"), &affected);
    EXPECT_EQ(affected, 0);
}

TEST_F(Ado_, commitsAndRollsBackTransactions)
{
    auto conexion = base.conexion();
    conexion->BeginTrans();
    conexion->Execute(QStringLiteral("DELETE FROM Vendedor WHERE Vn_Cve_Vendedor = 'V1'"));
    conexion->RollbackTrans();
    EXPECT_EQ(base.cuenta(QStringLiteral("Vendedor")), 2);

    conexion->BeginTrans();
    conexion->Execute(QStringLiteral("DELETE FROM Vendedor WHERE Vn_Cve_Vendedor = 'V1'"));
    conexion->CommitTrans();
    EXPECT_EQ(base.cuenta(QStringLiteral("Vendedor")), 1);
    EXPECT_FALSE(conexion->inTransaction());
}

TEST_F(Ado_, reportsAFailedStatementWithTheDatabasesOwnWords)
{
    try {
        base.conexion()->Execute(QStringLiteral("SELECT * FROM TablaQueNoExiste"));
        ADD_FAILURE() << "a broken statement ran";
    } catch (const Runtime::RuntimeError &error) {
        EXPECT_EQ(error.number(), Runtime::ErrorNumber::Database);
        EXPECT_TRUE(error.description().contains(QStringLiteral("tablaquenoexiste"), Qt::CaseInsensitive))
            << error.description().toStdString();
    }
    // The connection is still good for the next statement.
    EXPECT_EQ(base.cuenta(QStringLiteral("Vendedor")), 2);
}

TEST_F(Ado_, quotedValuesNeverLeaveTheirLiteral)
{
    const QStringList hostile = {
        QStringLiteral("O'Brien"),
        QStringLiteral("'; DROP TABLE Vendedor; --"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("C:\\ruta\\'fin"),
        QStringLiteral("100% _seguro_"),
        QStringLiteral("Peña Ñandú 東京"),
        QString(),
        QString(5000, QLatin1Char('\'')),
    };
    int number = 10;
    for (const QString &value : hostile) {
        SCOPED_TRACE(value.left(40).toStdString());
        const QString key = QStringLiteral("K%1").arg(number++);
        base.ejecuta(QStringLiteral("INSERT INTO Vendedor (Vn_Cve_Vendedor, Vn_Descripcion) VALUES ('%1', '%2')")
                         .arg(key, Ado::quoted(value)));
        EXPECT_EQ(base.valor(QStringLiteral("SELECT Vn_Descripcion FROM Vendedor WHERE Vn_Descripcion = '%1'")
                                 .arg(Ado::quoted(value))),
                  value);
        EXPECT_EQ(
            base.cuenta(QStringLiteral("Vendedor"), QStringLiteral("Vn_Descripcion = '%1'").arg(Ado::quoted(value))),
            1);
    }
    EXPECT_EQ(base.cuenta(QStringLiteral("Vendedor")), 2 + int(hostile.size()));
}

TEST(AdoSession, aServerThatCannotBeReachedGivesASpanishError)
{
    Ado::DatabaseAddress nowhere;
    nowhere.engine = Ado::Engine::PostgreSQL;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 1;
    nowhere.database = QStringLiteral("nada");
    try {
        Ado::Connection connection(nowhere);
        ADD_FAILURE() << "connected to a closed port";
    } catch (const Runtime::RuntimeError &error) {
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("No se pudo conectar con la base de datos")))
            << error.description().toStdString();
    }
}

TEST(AdoSession, refusesAddressesThatAreNoDatabase)
{
    for (const QString &url :
         {QStringLiteral(""), QStringLiteral("mysql://x/y"), QStringLiteral("postgresql://host")}) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(errorNumberOf([&] { Ado::DatabaseAddress::parse(url); }), Runtime::ErrorNumber::InvalidCall);
    }
    const Ado::DatabaseAddress address = Ado::DatabaseAddress::parse(
        QStringLiteral("postgresql://ana:secreta@db.local:6543/crm"));
    EXPECT_EQ(address.engine, Ado::Engine::PostgreSQL);
    EXPECT_EQ(address.port, 6543);
    EXPECT_EQ(address.database, QStringLiteral("crm"));
    EXPECT_FALSE(address.toDisplayString().contains(QStringLiteral("secreta")));
}

// What an address given to --bd becomes: the address shown in messages, or why it is refused.
QString leida(const QString &url)
{
    try {
        return Ado::DatabaseAddress::parse(url).toDisplayString();
    } catch (const Runtime::RuntimeError &error) {
        return QStringLiteral("rechazada: ") + error.description();
    }
}

TEST(AdoSession, anAddressIsReadWholeWithItsModeAndAnOptionItDoesNotKnowIsRefused)
{
    const QString aqui = QDir::currentPath();
    const QString noReconoce = QStringLiteral(
        "rechazada: La dirección de la base de datos %1 lleva la opción «%2» que no "
        "se reconoce (sólo se acepta ?mode=ro, sólo lectura, o ?mode=rw)");
    const std::vector<std::pair<QString, QString>> casos = {
        {QStringLiteral("sqlite:datos/crm.db"), QStringLiteral("sqlite:%1/datos/crm.db").arg(aqui)},
        {QStringLiteral("sqlite:./a/../crm.db"), QStringLiteral("sqlite:%1/crm.db").arg(aqui)},
        {QStringLiteral("sqlite:///srv/crm.db"), QStringLiteral("sqlite:/srv/crm.db")},
        {QStringLiteral("sqlite:/srv/mi base.db?mode=ro"), QStringLiteral("sqlite:/srv/mi base.db?mode=ro")},
        {QStringLiteral("sqlite:/srv/crm.db?mode=rw"), QStringLiteral("sqlite:/srv/crm.db")},
        {QStringLiteral("sqlite:/srv/crm.db?modo=ro"),
         noReconoce.arg(QStringLiteral("sqlite:/srv/crm.db"), QStringLiteral("modo=ro"))},
        {QStringLiteral("sqlite:/srv/crm.db?mode=rwc"),
         noReconoce.arg(QStringLiteral("sqlite:/srv/crm.db"), QStringLiteral("mode=rwc"))},
        {QStringLiteral("postgresql://ana@db.local/crm?mode=ro"),
         QStringLiteral("postgresql://ana@db.local:5432/crm?mode=ro")},
        {QStringLiteral("postgresql://ana@db.local/crm?sslmode=require"),
         noReconoce.arg(QStringLiteral("postgresql://ana@db.local:5432/crm"), QStringLiteral("sslmode=require"))},
    };
    for (const auto &[url, esperada] : casos)
        EXPECT_EQ(leida(url), esperada) << url.toStdString();
}

TEST(AdoSession, aPasswordInTheAddressIsWarnedAboutAndNeverShown)
{
    const Ado::DatabaseAddress con = Ado::DatabaseAddress::parse(
        QStringLiteral("postgresql://ana:secreta@db.local/crm"));
    EXPECT_TRUE(con.passwordWarning().contains(QStringLiteral("~/.pgpass"))) << con.passwordWarning().toStdString();
    EXPECT_FALSE(con.passwordWarning().contains(QStringLiteral("secreta")));
    EXPECT_TRUE(
        Ado::DatabaseAddress::parse(QStringLiteral("postgresql://ana@db.local/crm")).passwordWarning().isEmpty());
}

TEST(AdoSession, aMistypedSqlitePathIsRefusedByItsWholeNameAndNoFileAppears)
{
    const QTemporaryDir carpeta;
    const QString antes = QDir::currentPath();
    QDir::setCurrent(carpeta.path());
    const auto vuelve = qScopeGuard([&] { QDir::setCurrent(antes); });
    const QString completa = QDir(carpeta.path()).absoluteFilePath(QStringLiteral("crm.bd"));
    try {
        Ado::Connection conexion(Ado::DatabaseAddress::parse(QStringLiteral("sqlite:crm.bd")));
        ADD_FAILURE() << "opened a file that was not there";
    } catch (const Runtime::RuntimeError &error) {
        EXPECT_EQ(error.description(),
                  QStringLiteral("No existe la base de datos sqlite:%1: revise la ruta; el archivo "
                                 "no se creó")
                      .arg(completa));
    }
    EXPECT_FALSE(QFileInfo::exists(completa));
}

TEST_F(Ado_, aReadOnlyAddressWritesNothing)
{
    Ado::Connection lectora(Ado::DatabaseAddress::parse(base.url() + QStringLiteral("?mode=ro")));
    EXPECT_EQ(lectora.Execute(QStringLiteral("SELECT COUNT(*) FROM Vendedor")).field(0).toInt(), 2);
    EXPECT_EQ(errorNumberOf([&] { lectora.Execute(QStringLiteral("UPDATE Vendedor SET Vn_Nivel = 3")); }),
              Runtime::ErrorNumber::Database);
    EXPECT_EQ(base.cuenta(QStringLiteral("Vendedor"), QStringLiteral("Vn_Nivel = 3")), 0);
}

} // namespace
