// The data-access layer on a real database: fields by any case, Nulls, the database's own words
// on failure, the change token, the addresses it accepts, and encrypted sessions. (Counts of
// the rows a statement changed and transactions: the closings' and the audit log's tests.)
#include "ado/connection.h"
#include "basedeprueba.h"
#include "errores.h"
#include "runtime/conversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Pruebas::descripcionDe;
using Pruebas::errorDe;
using namespace Runtime::ErrorNumber;

class Ado_ : public testing::Test
{
protected:
    void SetUp() override
    {
        base.ejecuta("INSERT INTO Vendedor (Vn_Cve_Vendedor, Vn_Descripcion, Vn_Nivel) "
                     "VALUES ('V1', 'Uno', 1), ('V2', 'Dos', 2)");
    }

    Pruebas::BaseDePrueba base;
};

// Fields are read by name whatever their case, Nulls as Null. A failed statement, or a write
// through a read-only address, is reported with the database's own words, and the session goes on.
// A literal the connection writes keeps any text.
TEST_F(Ado_, readsFieldsByNameWhateverTheirCaseAndReportsAFailureWithTheDatabasesOwnWords)
{
    Ado::Recordset result = base.conexion()->Execute(
        "SELECT Vn_Cve_Vendedor, Vn_Nivel, Vn_Password FROM Vendedor ORDER BY Vn_Cve_Vendedor");
    ASSERT_FALSE(result.atEnd());
    EXPECT_EQ(result.field("VN_CVE_VENDEDOR").toString() + result.field("vn_cve_vendedor").toString(), "V1V1");
    EXPECT_EQ(Runtime::toInteger16(result.field("Vn_Nivel")), 1);
    EXPECT_TRUE(Runtime::isNull(result.field("Vn_Password")));
    EXPECT_EQ(errorDe([&] { result.field("Vn_Descripcion"); }), ItemNotFound);
    result.moveNext();
    EXPECT_EQ(result.field("Vn_Cve_Vendedor").toString(), "V2");
    result.moveNext();
    EXPECT_TRUE(result.atEnd());
    EXPECT_EQ(errorDe([&] { result.field(0); }), NoCurrentRecord);
    EXPECT_EQ(errorDe([&] { result.moveNext(); }), NoCurrentRecord);

    const auto falla = [&] { base.conexion()->Execute("SELECT * FROM TablaQueNoExiste"); };
    EXPECT_EQ(errorDe(falla), Database);
    EXPECT_TRUE(descripcionDe(falla).contains("tablaquenoexiste", Qt::CaseInsensitive));
    Ado::Connection lectora(Ado::DatabaseAddress::parse(base.url() + "?mode=ro"));
    EXPECT_EQ(errorDe([&] { lectora.Execute("UPDATE Vendedor SET Vn_Nivel = 3"); }), Database);
    EXPECT_EQ(lectora.Execute("SELECT COUNT(*) FROM Vendedor WHERE Vn_Nivel < 3").field(0).toInt(), 2);

    // A value written into a statement's text as a literal reads back as it was.
    const QString raro = QStringLiteral("a'b\\'; --\"c\\");
    EXPECT_EQ(base.conexion()->Execute("SELECT " + base.conexion()->literal(raro)).field(0).toString(), raro);
}

// The token of a tick must tell a commit of another session whose transaction was open at the
// previous tick (whether or not it had written yet) from no change at all, also when a later
// transaction committed before that tick: the open one then lies below the snapshot's horizon.
// A session is encrypted as its address asks, or "rechazada" when the server's certificate is not
// one the given authority signed (the server's own certificate signed nothing). The authority of
// ./test is read from a path with a space and a quote, which reach libpq only quoted.
using AdoPostgreSQL = Ado_;

TEST_F(AdoPostgreSQL, aCommitOfATransactionOpenAcrossOneTokenChangesTheNextAndSessionsAreEncrypted)
{
    for (const bool escribioAntes : {true, false}) {
        SCOPED_TRACE(escribioAntes);
        Ado::Connection otra(base.direccion());
        const auto escribe = [&otra] { otra.Execute("UPDATE Vendedor SET Vn_Nivel = Vn_Nivel + 1"); };
        otra.BeginTrans();
        if (escribioAntes)
            escribe();
        base.ejecuta("INSERT INTO Variable (Va_Nombre, Va_Valor) VALUES ('" + QString::number(escribioAntes)
                     + "', '')");
        const QString durante = base.conexion()->changeToken();
        if (!escribioAntes)
            escribe();
        otra.CommitTrans();
        EXPECT_NE(base.conexion()->changeToken(), durante);
    }

    const QTemporaryDir carpeta;
    const QString nuestra = carpeta.filePath("la 'autoridad'.crt");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KLD251_PG_CA"), nuestra)) << "KLD251_PG_CA, set by ./test";
    const QString ajena = QFileInfo(qEnvironmentVariable("KLD251_PG_CA")).dir().filePath("server.crt");
    const std::pair<QString, QString> casos[] = {
        {"sslmode=disable", "false"},
        {"sslmode=require", "true"},
        {"sslmode=verify-full&sslrootcert=" + QUrl::toPercentEncoding(nuestra, "/"), "true"},
        {"sslmode=verify-full&sslrootcert=" + ajena, "rechazada"},
    };
    for (const auto &[opciones, esperada] : casos) {
        const QString url = qEnvironmentVariable("KLD251_PG_URL") + "?" + opciones;
        QString cifrada;
        const QString motivo = descripcionDe([&] {
            Ado::Connection conexion(Ado::DatabaseAddress::parse(url));
            cifrada = conexion.Execute("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").field(0).toString();
        });
        EXPECT_EQ(motivo.contains("certificate verify failed") ? "rechazada" : motivo + cifrada, esperada)
            << opciones.toStdString();
    }
}

// An address is read whole with its mode and encryption, anything else refused; a server or a
// file that is not there gives a Spanish error, and no file appears.
TEST(AdoSession, anAddressIsReadWholeOrRefusedAndADatabaseThatIsNotThereGivesASpanishError)
{
    // What an address given to --bd becomes: the address shown in messages, which reads back as
    // itself (another program may be given it), or why it is refused (without what is accepted).
    const auto leida = [](const QString &url) {
        QString mostrada;
        const QString motivo = descripcionDe([&] {
            mostrada = Ado::DatabaseAddress::parse(url).toDisplayString();
            if (Ado::DatabaseAddress::parse(mostrada).toDisplayString() != mostrada)
                mostrada += " no se lee igual";
        });
        return motivo.isEmpty() ? mostrada : "rechazada: " + motivo.left(motivo.lastIndexOf(QLatin1String(" (")));
    };
    const QString aqui = QDir::currentPath();
    const QString noEsValida = "rechazada: La dirección de la base de datos no es válida: ";
    const QString noReconoce = QString(
        "rechazada: La dirección de la base de datos %1 lleva la opción «%2» que no se reconoce");
    const QString lleva = "rechazada: La dirección de la base de datos %1 lleva «%2», ";
    const QString crm = "postgresql://ana@db.local:5432/crm";
    const std::pair<QString, QString> casos[] = {
        {"sqlite:datos/crm.db", "sqlite:" + aqui + "/datos/crm.db"},
        {"sqlite:///srv/crm.db", "sqlite:/srv/crm.db"},
        {"sqlite:/srv/mi base.db?mode=ro", "sqlite:/srv/mi base.db?mode=ro"},
        {"sqlite:/srv/crm.db?mode=rw", "sqlite:/srv/crm.db"},
        {"sqlite:/srv/crm.db?modo=ro", noReconoce.arg("sqlite:/srv/crm.db", "modo=ro")},
        {"sqlite:/srv/crm.db?mode=rwc", noReconoce.arg("sqlite:/srv/crm.db", "mode=rwc")},
        {"postgresql://ana:secreta@db.local:6543/crm", "postgresql://ana@db.local:6543/crm"},
        {"postgresql://ana@db.local/crm?mode=ro", "postgresql://ana@db.local:5432/crm?mode=ro"},
        {"postgresql://ana@db.local/crm?sslmode=verify-full&sslrootcert=~/ca.crt&mode=ro",
         crm + "?mode=ro&sslmode=verify-full&sslrootcert=" + QDir::homePath() + "/ca.crt"},
        {"postgresql://ana@db.local/crm?sslrootcert=mis%20certificados/ca%231.crt",
         crm + "?sslrootcert=" + aqui + "/mis%20certificados/ca%231.crt"},
        {"postgresql://ana@db.local/crm?sslmode=required",
         lleva.arg(crm, "sslmode=required") + "un modo de cifrado que no se reconoce"},
        {"postgresql://ana@db.local/crm?sslrootcert=/srv/a;b.crt",
         lleva.arg(crm, "sslrootcert=/srv/a;b.crt") + "que no es la ruta de un archivo"},
        {"postgresql://ana@db.local/crm?ssl=on", noReconoce.arg(crm, "ssl=on")},
        {"sqlite:/srv/crm.db?sslmode=require",
         lleva.arg("sqlite:/srv/crm.db", "sslmode=require") + "que sólo vale para PostgreSQL"},
        {QString(), noEsValida},
        {"mysql://x/y", noEsValida + "mysql://x/y"},
    };
    for (const auto &[url, esperada] : casos)
        EXPECT_EQ(leida(url), esperada) << url.toStdString();
    // A password in the address is warned about and never shown.
    const QString aviso = Ado::DatabaseAddress::parse("postgresql://ana:secreta@db.local/crm").passwordWarning();
    EXPECT_TRUE(aviso.contains("~/.pgpass") && !aviso.contains("secreta")) << aviso.toStdString();
    EXPECT_TRUE(Ado::DatabaseAddress::parse(crm).passwordWarning().isEmpty());

    const auto conecta = [](const char *url) { Ado::Connection(Ado::DatabaseAddress::parse(url)); };
    EXPECT_TRUE(descripcionDe([&] { conecta("postgresql://nadie@127.0.0.1:1/x"); }).startsWith("No se pudo conectar"));

    const QTemporaryDir carpeta;
    const QString antes = QDir::currentPath();
    QDir::setCurrent(carpeta.path());
    const auto vuelve = qScopeGuard([&] { QDir::setCurrent(antes); });
    const QString completa = QDir(carpeta.path()).absoluteFilePath("crm.bd");
    EXPECT_EQ(descripcionDe([&] { conecta("sqlite:crm.bd"); }),
              "No existe la base de datos sqlite:" + completa + ": revise la ruta; el archivo no se creó");
    EXPECT_FALSE(QFileInfo::exists(completa));
}

} // namespace
