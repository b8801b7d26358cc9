// The data-access layer on a real database: fields by any case, Nulls, counts, transactions,
// the database's own words on failure, values that never leave their literal or their binding,
// and the addresses it accepts.
#include "ado/connection.h"
#include "ado/sqltext.h"
#include "basedeprueba.h"
#include "errores.h"
#include "runtime/conversions.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Pruebas::errorDe;
using namespace Runtime::ErrorNumber;

// The description of the error a step raised, "" when it raised none.
QString descripcionDe(const std::function<void()> &paso)
{
    try {
        paso();
    } catch (const Runtime::RuntimeError &error) {
        return error.description();
    }
    return {};
}

class Ado_ : public testing::Test
{
protected:
    void SetUp() override
    {
        base.ejecuta(QStringLiteral("INSERT INTO Vendedor (Vn_Cve_Vendedor, Vn_Descripcion, Vn_Nivel) "
                                    "VALUES ('V1', 'Uno', 1), ('V2', 'Dos', 2)"));
    }

    Pruebas::BaseDePrueba base;
};

TEST_F(Ado_, readsFieldsByNameWhateverTheirCaseAndNullsAsNull)
{
    Ado::Recordset result = base.conexion()->Execute(
        QStringLiteral("SELECT Vn_Cve_Vendedor, Vn_Nivel, Vn_Password FROM Vendedor ORDER BY Vn_Cve_Vendedor"));
    ASSERT_FALSE(result.atEnd());
    EXPECT_EQ(result.field(QStringLiteral("VN_CVE_VENDEDOR")).toString(), QStringLiteral("V1"));
    EXPECT_EQ(result.field(QStringLiteral("vn_cve_vendedor")).toString(), QStringLiteral("V1"));
    EXPECT_EQ(Runtime::toInteger16(result.field(QStringLiteral("Vn_Nivel"))), 1);
    EXPECT_TRUE(Runtime::isNull(result.field(QStringLiteral("Vn_Password"))));
    EXPECT_EQ(errorDe([&] { result.field(QStringLiteral("Vn_Descripcion")); }), ItemNotFound);
    result.moveNext();
    EXPECT_EQ(result.field(QStringLiteral("Vn_Cve_Vendedor")).toString(), QStringLiteral("V2"));
    result.moveNext();
    EXPECT_TRUE(result.atEnd());
    EXPECT_EQ(errorDe([&] { result.field(0); }), NoCurrentRecord);
    EXPECT_EQ(errorDe([&] { result.moveNext(); }), NoCurrentRecord);
}

TEST_F(Ado_, countsTheRecordsAStatementAffectedAndCommitsOrRollsBack)
{
    const auto conexion = base.conexion();
    qint64 affected = -1;
    conexion->BeginTrans();
    conexion->Execute(QStringLiteral("UPDATE Vendedor SET Vn_Nivel = 3"), &affected);
    EXPECT_EQ(affected, 2);
    conexion->RollbackTrans();
    EXPECT_EQ(base.cuenta(QStringLiteral("Vendedor"), QStringLiteral("Vn_Nivel = 3")), 0);

    conexion->BeginTrans();
    conexion->Execute(QStringLiteral("DELETE FROM Vendedor WHERE Vn_Cve_Vendedor = ?"), {QStringLiteral("V1")},
                      &affected);
    EXPECT_EQ(affected, 1);
    conexion->CommitTrans();
    EXPECT_FALSE(conexion->inTransaction());
    EXPECT_EQ(base.cuenta(QStringLiteral("Vendedor")), 1);
    conexion->Execute(QStringLiteral("UPDATE Vendedor SET Vn_Nivel = 3 WHERE Vn_Cve_Vendedor = 'X'"), &affected);
    EXPECT_EQ(affected, 0);
}

TEST_F(Ado_, reportsAFailedStatementWithTheDatabasesOwnWordsAndGoesOn)
{
    const auto falla = [&] { base.conexion()->Execute(QStringLiteral("SELECT * FROM TablaQueNoExiste")); };
    EXPECT_EQ(errorDe(falla), Database);
    EXPECT_TRUE(descripcionDe(falla).contains(QStringLiteral("tablaquenoexiste"), Qt::CaseInsensitive));
    EXPECT_EQ(base.cuenta(QStringLiteral("Vendedor")), 2);
}

// Each value is written once quoted into the statement's text and once bound, and found again
// both ways: a null text binds as the empty text its literal would be.
TEST_F(Ado_, aValueNeverLeavesItsQuotedLiteralNorItsBinding)
{
    const QStringList hostiles = {QStringLiteral("O'Brien"),
                                  QStringLiteral("'; DROP TABLE Vendedor; --"),
                                  QStringLiteral("' OR '1'='1"),
                                  QStringLiteral("C:\\ruta\\'fin"),
                                  QStringLiteral("100% _seguro_"),
                                  QStringLiteral("Peña Ñandú 東京"),
                                  QString(),
                                  QString(5000, QLatin1Char('\''))};
    const auto conexion = base.conexion();
    int clave = 10;
    for (const QString &valor : hostiles) {
        SCOPED_TRACE(valor.left(40).toStdString());
        conexion->Execute(QStringLiteral("INSERT INTO Vendedor (Vn_Cve_Vendedor, Vn_Descripcion) VALUES ('K")
                          + QString::number(clave++) + QStringLiteral("', ") + Ado::literal(valor) + QLatin1Char(')'));
        conexion->Execute(QStringLiteral("INSERT INTO Vendedor (Vn_Cve_Vendedor, Vn_Descripcion) VALUES (?, ?)"),
                          Ado::texts({QStringLiteral("K") + QString::number(clave++), valor}));
        const Ado::Recordset ambas = conexion->Execute(
            QStringLiteral("SELECT COUNT(*) FROM Vendedor WHERE Vn_Descripcion = ? AND Vn_Descripcion = ")
                + Ado::literal(valor),
            Ado::texts({valor}));
        EXPECT_EQ(ambas.field(0).toInt(), 2);
    }
    EXPECT_EQ(base.cuenta(QStringLiteral("Vendedor")), 2 + 2 * int(hostiles.size()));
}

TEST_F(Ado_, aReadOnlyAddressWritesNothing)
{
    Ado::Connection lectora(Ado::DatabaseAddress::parse(base.url() + QStringLiteral("?mode=ro")));
    EXPECT_EQ(lectora.Execute(QStringLiteral("SELECT COUNT(*) FROM Vendedor")).field(0).toInt(), 2);
    EXPECT_EQ(errorDe([&] { lectora.Execute(QStringLiteral("UPDATE Vendedor SET Vn_Nivel = 3")); }), Database);
    EXPECT_EQ(base.cuenta(QStringLiteral("Vendedor"), QStringLiteral("Vn_Nivel = 3")), 0);
}

// What an address given to --bd becomes: the address shown in messages, or why it is refused
// (without the list of the forms accepted).
QString leida(const QString &url)
{
    QString mostrada;
    const QString motivo = descripcionDe([&] { mostrada = Ado::DatabaseAddress::parse(url).toDisplayString(); });
    return motivo.isEmpty() ? mostrada
                            : QStringLiteral("rechazada: ") + motivo.left(motivo.lastIndexOf(QLatin1String(" (")));
}

TEST(AdoSession, anAddressIsReadWholeWithItsModeAndAnythingElseIsRefused)
{
    const QString aqui = QDir::currentPath();
    const QString noEsValida = QStringLiteral("rechazada: La dirección de la base de datos no es válida: ");
    const QString noReconoce = QStringLiteral(
        "rechazada: La dirección de la base de datos %1 lleva la opción «%2» que no se reconoce");
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("sqlite:datos/crm.db"), QStringLiteral("sqlite:%1/datos/crm.db").arg(aqui)},
        {QStringLiteral("sqlite:./a/../crm.db"), QStringLiteral("sqlite:%1/crm.db").arg(aqui)},
        {QStringLiteral("sqlite:///srv/crm.db"), QStringLiteral("sqlite:/srv/crm.db")},
        {QStringLiteral("sqlite:/srv/mi base.db?mode=ro"), QStringLiteral("sqlite:/srv/mi base.db?mode=ro")},
        {QStringLiteral("sqlite:/srv/crm.db?mode=rw"), QStringLiteral("sqlite:/srv/crm.db")},
        {QStringLiteral("sqlite:/srv/crm.db?modo=ro"),
         noReconoce.arg(QStringLiteral("sqlite:/srv/crm.db"), QStringLiteral("modo=ro"))},
        {QStringLiteral("sqlite:/srv/crm.db?mode=rwc"),
         noReconoce.arg(QStringLiteral("sqlite:/srv/crm.db"), QStringLiteral("mode=rwc"))},
        {QStringLiteral("postgresql://ana:secreta@db.local:6543/crm"),
         QStringLiteral("postgresql://ana@db.local:6543/crm")},
        {QStringLiteral("postgresql://ana@db.local/crm?mode=ro"),
         QStringLiteral("postgresql://ana@db.local:5432/crm?mode=ro")},
        {QStringLiteral("postgresql://ana@db.local/crm?sslmode=require"),
         noReconoce.arg(QStringLiteral("postgresql://ana@db.local:5432/crm"), QStringLiteral("sslmode=require"))},
        {QString(), noEsValida},
        {QStringLiteral("mysql://x/y"), noEsValida + QStringLiteral("mysql://x/y")},
        {QStringLiteral("postgresql://host"), noEsValida + QStringLiteral("postgresql://host")},
    };
    for (const auto &[url, esperada] : casos)
        EXPECT_EQ(leida(url), esperada) << url.toStdString();
}

TEST(AdoSession, aPasswordInTheAddressIsWarnedAboutAndNeverShown)
{
    const QString aviso = Ado::DatabaseAddress::parse(QStringLiteral("postgresql://ana:secreta@db.local/crm"))
                              .passwordWarning();
    EXPECT_TRUE(aviso.contains(QStringLiteral("~/.pgpass"))) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("secreta")));
    EXPECT_TRUE(
        Ado::DatabaseAddress::parse(QStringLiteral("postgresql://ana@db.local/crm")).passwordWarning().isEmpty());
}

TEST(AdoSession, aServerOrFileThatIsNotThereGivesASpanishErrorAndNoFileAppears)
{
    Ado::DatabaseAddress nowhere = Ado::DatabaseAddress::parse(QStringLiteral("postgresql://nadie@127.0.0.1:1/nada"));
    EXPECT_TRUE(descripcionDe([&] {
                    Ado::Connection connection(nowhere);
                }).startsWith(QStringLiteral("No se pudo conectar con la base de datos")));

    const QTemporaryDir carpeta;
    const QString antes = QDir::currentPath();
    QDir::setCurrent(carpeta.path());
    const auto vuelve = qScopeGuard([&] { QDir::setCurrent(antes); });
    const QString completa = QDir(carpeta.path()).absoluteFilePath(QStringLiteral("crm.bd"));
    EXPECT_EQ(
        descripcionDe([] { Ado::Connection conexion(Ado::DatabaseAddress::parse(QStringLiteral("sqlite:crm.bd"))); }),
        QStringLiteral("No existe la base de datos sqlite:%1: revise la ruta; el archivo no se creó").arg(completa));
    EXPECT_FALSE(QFileInfo::exists(completa));
}

} // namespace
