// SPDX-License-Identifier: MIT
// Registry members against a hive file of the test's own.
#include "LibFixture.h"

#include "platform/registry/Registry.h"
#include "support/TempDir.h"

#include <QFile>
#include <QMimeDatabase>

namespace {

// Parent key for the menu entries created below; the tests write under this spelling and read back
// under others.
const QString MenuExt = QStringLiteral("Software\\Microsoft\\Internet Explorer\\MenuExt");

// Each test gets a hive file of its own, inside a fresh temporary folder, so values written by one
// test never reach another.
class RegistryTest : public LibTest
{
protected:
    TempDir dir;
    // Set before each test body runs, so every library call in the body reads and writes this
    // test's file.
    void SetUp() override { qputenv("SCRIVORA_REGISTRY", dir.file(QStringLiteral("registry.ini")).toUtf8()); }
    // Clearing the variable keeps the path of a removed temporary folder from reaching later
    // tests.
    void TearDown() override { qunsetenv("SCRIVORA_REGISTRY"); }
};

TEST_F(RegistryTest, MenuEntryRoundTripIgnoringLetterCase)
{
    const QString entry = MenuExt + u"\\添加到Scrivlet"_qs;
    EXPECT_EQ(lib->CreateKey(HKEY_CURRENT_USER, MenuExt, u"添加到Scrivlet"_qs), 0);
    EXPECT_EQ(lib->SetKeyValue(HKEY_CURRENT_USER, entry, QStringLiteral(""),
                               QStringLiteral("/opt/app/AddContent.htm"), REG_SZ),
              0);
    // Both library calls answer 0 on success; the DWORD written here is read back below as
    // registry::TypeDword with the same number.
    EXPECT_EQ(lib->SetKeyValue(HKEY_CURRENT_USER, entry, QStringLiteral("contexts"), 48, REG_DWORD), 0);
    // Writing again replaces; text with quotes, backslashes and line breaks survives.
    const QString tricky = QStringLiteral("C:\\a \"b\"\r\nc");
    EXPECT_EQ(lib->SetKeyValue(HKEY_CURRENT_USER, entry, QStringLiteral("Note"), tricky, REG_SZ), 0);

    // The same path with every part in a different letter case, the entry name included; each
    // lookup below must still find its value.
    const QString otherCase = u"SOFTWARE\\microsoft\\INTERNET EXPLORER\\menuext\\添加到scrivlet"_qs;
    // An empty value name addresses the key's default value, which was written above under an
    // empty name.
    const auto def = registry::queryValue(registry::CurrentUser, otherCase, QStringLiteral(""));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->type, registry::TypeString);
    EXPECT_EQ(def->text, QStringLiteral("/opt/app/AddContent.htm"));
    const auto contexts = registry::queryValue(registry::CurrentUser, otherCase, QStringLiteral("CONTEXTS"));
    ASSERT_TRUE(contexts);
    EXPECT_EQ(contexts->type, registry::TypeDword);
    EXPECT_EQ(contexts->dword, 48u);
    EXPECT_EQ(registry::queryValue(registry::CurrentUser, otherCase, QStringLiteral("note"))->text, tricky);
    // Parents exist as well, and other roots are separate.
    EXPECT_EQ(registry::openKey(registry::CurrentUser, QStringLiteral("Software\\Microsoft")),
              registry::Success);
    // The key exists only under the current-user root; the same path under ClassesRoot is not
    // found.
    EXPECT_EQ(registry::openKey(registry::ClassesRoot, MenuExt), registry::FileNotFound);
}

TEST_F(RegistryTest, SetKeyValueNeedsAnExistingKeyAndAKnownType)
{
    // Writing under a key that was never created fails with registry::FileNotFound, and the next
    // check shows no value appears.
    EXPECT_EQ(lib->SetKeyValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Missing"), QStringLiteral("x"),
                               QStringLiteral("v"), REG_SZ),
              registry::FileNotFound);
    EXPECT_FALSE(registry::queryValue(registry::CurrentUser, QStringLiteral("Software\\Missing"),
                                      QStringLiteral("x")));

    ASSERT_EQ(lib->CreateKey(HKEY_CLASSES_ROOT, QStringLiteral("Software"), QStringLiteral("Kinds")), 0);
    // KeyTypes(3) is neither REG_SZ nor REG_DWORD: the call still answers 0, but no value is
    // stored, as the query after it shows.
    EXPECT_EQ(lib->SetKeyValue(HKEY_CLASSES_ROOT, QStringLiteral("Software\\Kinds"), QStringLiteral("x"),
                               QStringLiteral("v"), KeyTypes(3)),
              0);
    EXPECT_FALSE(
        registry::queryValue(registry::ClassesRoot, QStringLiteral("Software\\Kinds"), QStringLiteral("x")));
}

TEST_F(RegistryTest, UnwritableHiveReportsAnError)
{
    // A plain file named blocker stands where a folder would have to be, so the hive path below it
    // can never be created.
    QFile(dir.file(QStringLiteral("blocker"))).open(QIODevice::WriteOnly);
    qputenv("SCRIVORA_REGISTRY", dir.file(QStringLiteral("blocker/registry.ini")).toUtf8());
    // Any nonzero code passes; the test does not fix which error is reported.
    EXPECT_NE(lib->CreateKey(HKEY_CURRENT_USER, MenuExt, QStringLiteral("x")), 0);
}

TEST_F(RegistryTest, GetExtTypeAnswersFileTypesFromTheMimeDatabase)
{
    // The key uses the "SOFTWARE\Classes\.ext\" form, but the answer comes from the MIME database,
    // so no hive content is needed.
    const QString type = lib->GetExtType(QStringLiteral("SOFTWARE\\Classes\\.pdf\\"));
    EXPECT_EQ(type, QStringLiteral("application/pdf"));
    // The MIME type found first is fed back as a key in the same form to get its description.
    const QString description =
        lib->GetExtType(QStringLiteral("SOFTWARE\\Classes\\") + type + QStringLiteral("\\"));
    EXPECT_FALSE(description.isEmpty());
    // Compared to the exact text, so this passes only where the MIME database supplies that
    // description in Chinese.
    EXPECT_EQ(description, u"PDF 文档"_qs) << "file types are described in Chinese";

    // An unknown extension, an unknown type, a bare dot and a key outside SOFTWARE\Classes each
    // answer the empty string.
    for (const QString& key :
         {QStringLiteral("SOFTWARE\\Classes\\.nosuchext4711\\"),
          QStringLiteral("SOFTWARE\\Classes\\no/such-type\\"), QStringLiteral("SOFTWARE\\Classes\\.\\"),
          QStringLiteral("SOFTWARE\\Nothing\\")})
        EXPECT_EQ(lib->GetExtType(key), QStringLiteral("")) << key.toStdString();
}

} // namespace
