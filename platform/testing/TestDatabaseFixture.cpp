// The CTest fixture of the test databases: `setup <file>` makes a private cluster in a
// short temporary folder, starts it, builds the template database with the compatibility
// schema and records where it is in <file>; `cleanup <file>` stops and removes it.
#include "testing/TestDatabase.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <text/Cp1251.h>
#include <tsql/CompatibilitySchema.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr char TemplateName[] = "quor_template";
constexpr char RepositoryName[] = "quor_repository";

std::string ShellQuote(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

void RunCluster(const std::string& arguments)
{
    const std::string command = ShellQuote(QUOR_PGCLUSTER) + " " + arguments;
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("tools/pgcluster failed: " + command);
}

// The server stores a password as a SCRAM verifier of 4096 rounds, which the client must
// repeat at every connection: about ten milliseconds of each of the many connections a test
// run makes. The test cluster's login keeps SCRAM with a verifier of one round, so a wrong
// password is still refused.
std::string OneRoundVerifier(const std::string& password)
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                           salt.size() / sizeof(quint32));
    const QByteArray secret = QByteArray::fromStdString(password);
    const auto hmac = [](const QByteArray& key, const QByteArray& message) {
        return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
    };
    const QByteArray salted = hmac(secret, salt + QByteArray("\0\0\0\1", 4));
    const QByteArray storedKey =
        QCryptographicHash::hash(hmac(salted, "Client Key"), QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, "Server Key");
    return "SCRAM-SHA-256$1:" + salt.toBase64().toStdString() + "$"
           + storedKey.toBase64().toStdString() + ":" + serverKey.toBase64().toStdString();
}

std::map<std::string, std::string> ReadRecord(const std::string& file)
{
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

void RemoveCluster(const std::string& folder)
{
    if (folder.empty() || !fs::exists(folder + "/data"))
        return;
    RunCluster("stop " + ShellQuote(folder));
    std::error_code error;
    fs::remove_all(folder, error);
}

void Cleanup(const std::string& file)
{
    RemoveCluster(ReadRecord(file)["folder"]);
    std::error_code error;
    fs::remove(file, error);
}

void Setup(const std::string& file)
{
    // A run that was killed leaves its cluster behind.
    Cleanup(file);

    // The socket path must stay short, whatever TMPDIR says.
    std::string folder = "/tmp/qdb.XXXXXX";
    if (!::mkdtemp(folder.data()))
        throw std::runtime_error("cannot make the cluster folder under /tmp");
    std::string secrets = "/tmp/qdbpw.XXXXXX";
    if (!::mkdtemp(secrets.data()))
        throw std::runtime_error("cannot make a temporary folder under /tmp");
    const std::string passwordFile = secrets + "/password";
    {
        std::ofstream out(passwordFile, std::ios::binary);
        out << testsupport::TestDatabasePassword() << "\n";
    }
    ::chmod(passwordFile.c_str(), 0600);
    const std::string login = testsupport::TestDatabaseLogin();
    try {
        // Thrown away after the run: the one cluster without crash safety.
        RunCluster("init " + ShellQuote(folder) + " " + ShellQuote(login) + " "
                   + ShellQuote(passwordFile) + " --test");
    } catch (...) {
        fs::remove_all(secrets);
        throw;
    }
    fs::remove_all(secrets);
    // The server speaks the system's own language, Russian, where the machine has its
    // locale, whatever the language of the one who runs the tests.
    RunCluster("start " + ShellQuote(folder) + " ru");

    fs::create_directories(fs::path(file).parent_path());
    {
        std::ofstream out(file, std::ios::trunc);
        out << "folder=" << folder << "\nport=5432\nlogin=" << login
            << "\ntemplate=" << TemplateName << "\nrepository=" << RepositoryName << "\n";
        if (!out)
            throw std::runtime_error("cannot write " + file);
    }
    ::setenv("QUOR_TEST_DATABASE", file.c_str(), 1);
    // The client prepares a password of other than ASCII characters before hashing it; such
    // a one keeps the server's verifier.
    const std::string password = testsupport::TestDatabasePassword();
    if (std::all_of(password.begin(), password.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        testsupport::ExecuteOnServer("postgres", "ALTER ROLE \"" + login + "\" PASSWORD '"
                                                     + OneRoundVerifier(password) + "'");

    // As every repository: code page 1251 on the server too (tools/create-repository).
    testsupport::ExecuteOnServer("postgres", std::string("CREATE DATABASE ") + TemplateName
                                                 + " ENCODING 'WIN1251' LOCALE 'C'"
                                                   " TEMPLATE template0");
    {
        CDatabase database;
        database.OpenEx(testsupport::ServerConnectString(TemplateName, login,
                                                         testsupport::TestDatabasePassword(),
                                                         "QuorTestDatabase")
                            .c_str(),
                        CDatabase::noOdbcDialog);
        tsql::InstallCompatibilitySchema(database);
    }
    // The repository template is made as tools/run makes the system's database, except
    // that its login holds no rights in it: each test grants the functions it checks.
    ::setenv("PGHOST", folder.c_str(), 1);
    ::setenv("PGPORT", "5432", 1);
    ::setenv("PGUSER", login.c_str(), 1);
    ::setenv("PGPASSWORD", testsupport::TestDatabasePassword().c_str(), 1);
    ::setenv("PGPASSFILE", "/dev/null", 1);
    const std::string create = ShellQuote(QUOR_CREATE_REPOSITORY) + " --without-rights "
                               + RepositoryName + " "
                               + ShellQuote(QUOR_REPOSITORY_MODEL);
    if (std::system(create.c_str()) != 0)
        throw std::runtime_error("the repository template could not be created");

    // Nobody may connect to the templates: a connection would stop the clones.
    for (const char* name : {TemplateName, RepositoryName})
        testsupport::ExecuteOnServer("postgres", std::string("ALTER DATABASE ") + name
                                                     + " WITH ALLOW_CONNECTIONS false"
                                                       " IS_TEMPLATE true");
}

}

int main(int argc, char** argv)
{
    if (argc != 3 || (std::string(argv[1]) != "setup" && std::string(argv[1]) != "cleanup")) {
        std::fprintf(stderr, "usage: %s setup|cleanup <fixture file>\n", argv[0]);
        return 2;
    }
    ::setenv("ODBCSYSINI", QUOR_TEST_ODBCSYSINI, 1);
    // The driver manager would create the user's file in the real home otherwise.
    ::setenv("ODBCINI", QUOR_TEST_ODBCSYSINI "/user.odbc.ini", 1);
    try {
        if (std::string(argv[1]) == "setup")
            Setup(argv[2]);
        else
            Cleanup(argv[2]);
    } catch (const CDBException& e) {
        std::fprintf(stderr, "test database %s: %s\n", argv[1],
                     text::Cp1251ToUtf8(e.m_strError + e.m_strStateNativeOrigin).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "test database %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
