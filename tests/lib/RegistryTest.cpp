// SPDX-License-Identifier: MIT
// Registry members against a hive file of the test's own.
#include "LibFixture.h"

#include "platform/registry/Registry.h"
#include "support/TempDir.h"

#include <QFile>
#include <QMimeDatabase>

namespace {

const QString MenuExt = "Software\\Microsoft\\Internet Explorer\\MenuExt";

class RegistryTest : public LibTest
{
protected:
    TempDir dir;
    void SetUp() override { qputenv("SCRIVORA_REGISTRY", dir.file("registry.ini").toUtf8()); }
    void TearDown() override { qunsetenv("SCRIVORA_REGISTRY"); }
};

TEST_F(RegistryTest, MenuEntryRoundTripIgnoringLetterCase)
{
    const QString entry = MenuExt + u"\\添加到Scrivlet"_qs;
    EXPECT_EQ(lib->CreateKey(HKEY_CURRENT_USER, MenuExt, u"添加到Scrivlet"_qs), 0);
    EXPECT_EQ(lib->SetKeyValue(HKEY_CURRENT_USER, entry, "", "/opt/app/AddContent.htm", REG_SZ), 0);
    EXPECT_EQ(lib->SetKeyValue(HKEY_CURRENT_USER, entry, "contexts", 48, REG_DWORD), 0);
    // Writing again replaces; text with quotes, backslashes and line breaks survives.
    const QString tricky = "C:\\a \"b\"\r\nc";
    EXPECT_EQ(lib->SetKeyValue(HKEY_CURRENT_USER, entry, "Note", tricky, REG_SZ), 0);

    const QString otherCase = u"SOFTWARE\\microsoft\\INTERNET EXPLORER\\menuext\\添加到scrivlet"_qs;
    const auto def = registry::queryValue(registry::CurrentUser, otherCase, "");
    ASSERT_TRUE(def);
    EXPECT_EQ(def->type, registry::TypeString);
    EXPECT_EQ(def->text, "/opt/app/AddContent.htm");
    const auto contexts = registry::queryValue(registry::CurrentUser, otherCase, "CONTEXTS");
    ASSERT_TRUE(contexts);
    EXPECT_EQ(contexts->type, registry::TypeDword);
    EXPECT_EQ(contexts->dword, 48u);
    EXPECT_EQ(registry::queryValue(registry::CurrentUser, otherCase, "note")->text, tricky);
    // Parents exist as well, and other roots are separate.
    EXPECT_EQ(registry::openKey(registry::CurrentUser, "Software\\Microsoft"), registry::Success);
    EXPECT_EQ(registry::openKey(registry::ClassesRoot, MenuExt), registry::FileNotFound);
}

TEST_F(RegistryTest, SetKeyValueNeedsAnExistingKeyAndAKnownType)
{
    EXPECT_EQ(lib->SetKeyValue(HKEY_CURRENT_USER, "Software\\Missing", "x", "v", REG_SZ),
              registry::FileNotFound);
    EXPECT_FALSE(registry::queryValue(registry::CurrentUser, "Software\\Missing", "x"));

    ASSERT_EQ(lib->CreateKey(HKEY_CLASSES_ROOT, "Software", "Kinds"), 0);
    EXPECT_EQ(lib->SetKeyValue(HKEY_CLASSES_ROOT, "Software\\Kinds", "x", "v", KeyTypes(3)), 0);
    EXPECT_FALSE(registry::queryValue(registry::ClassesRoot, "Software\\Kinds", "x"));
}

TEST_F(RegistryTest, UnwritableHiveReportsAnError)
{
    QFile(dir.file("blocker")).open(QIODevice::WriteOnly);
    qputenv("SCRIVORA_REGISTRY", dir.file("blocker/registry.ini").toUtf8());
    EXPECT_NE(lib->CreateKey(HKEY_CURRENT_USER, MenuExt, "x"), 0);
}

TEST_F(RegistryTest, GetExtTypeAnswersFileTypesFromTheMimeDatabase)
{
    const QString type = lib->GetExtType("SOFTWARE\\Classes\\.pdf\\");
    EXPECT_EQ(type, "application/pdf");
    const QString description = lib->GetExtType("SOFTWARE\\Classes\\" + type + "\\");
    EXPECT_FALSE(description.isEmpty());
    EXPECT_EQ(description, QMimeDatabase().mimeTypeForName("application/pdf").comment());

    for (const QString key : {"SOFTWARE\\Classes\\.nosuchext4711\\", "SOFTWARE\\Classes\\no/such-type\\",
                              "SOFTWARE\\Classes\\.\\", "SOFTWARE\\Nothing\\"})
        EXPECT_EQ(lib->GetExtType(key), "") << key.toStdString();
}

} // namespace
