// The host's product tree on a seeded database: products, lazily loaded structure, records,
// lookups by path and code, and the "Locate" receiver selecting the item it names.
#include "HostCommandReceiver.h"
#include "HostDatabase.h"
#include "ProductStructure.h"
#include "ProductTreeLoader.h"
#include "SeededHome.h"
#include "TreeCtrlEx.h"
#include "TreeLocator.h"
#include "ZQDBConnect.h"
#include "ZQPDMFC.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

using zq::host::HostCommandReceiver;
using zq::host::ProductStructure;
using zq::host::ProductTreeLoader;
using zq::host::StructureLine;

namespace {

// The seeded installations, one per engine, made on first use and shared by all tests; removed
// before the process ends (a PostgreSQL database is dropped).
std::map<std::string, std::unique_ptr<zq::test::EngineHome>>& engineHomes()
{
    static std::map<std::string, std::unique_ptr<zq::test::EngineHome>> homes;
    return homes;
}

zq::test::EngineHome& homeFor(const char* engine)
{
    std::unique_ptr<zq::test::EngineHome>& home = engineHomes()[engine];
    if (!home) {
        zq::test::SeededHome::Options options;
        options.setEnvironment = false;
        home = std::make_unique<zq::test::EngineHome>(QString::fromLatin1(engine), options);
    }
    return *home;
}

class SharedHomesEnvironment : public testing::Environment {
public:
    void TearDown() override { engineHomes().clear(); }
};
[[maybe_unused]] testing::Environment* const homesEnvironment = testing::AddGlobalTestEnvironment(new SharedHomesEnvironment);

QStringList childTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts.append(item->child(i)->text(0));
    return texts;
}

// ---- the structure of one product, without a database -------------------------------------

TEST(ProductStructure, ChildrenAreDistinctAndSortedByCode)
{
    ProductStructure s(QStringLiteral("P"));
    s.addLine(QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("乙"));
    s.addLine(QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("甲"));
    s.addLine(QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("乙"));
    s.addLine(QStringLiteral("A"), QStringLiteral("C"), QString());
    EXPECT_EQ(s.children(QStringLiteral("P")),
              (QList<StructureLine>{{QStringLiteral("A"), QStringLiteral("甲")}, {QStringLiteral("B"), QStringLiteral("乙")}}));
    EXPECT_TRUE(s.hasChildren(QStringLiteral("A")));
    EXPECT_FALSE(s.hasChildren(QStringLiteral("C")));
}

struct PathCase {
    const char* name;
    QList<QStringList> lines;   // up code, code
    const char* code;
    const char* path;           // "" when the code does not reach the product
};

class StructurePaths : public testing::TestWithParam<PathCase> {};

TEST_P(StructurePaths, FollowParentLinesUpToTheProduct)
{
    const PathCase& c = GetParam();
    ProductStructure s(QStringLiteral("P"));
    for (const QStringList& line : c.lines)
        s.addLine(line[0], line[1], QString());
    EXPECT_EQ(s.pathTo(QString::fromUtf8(c.code)).join(QStringLiteral("::")).toStdString(), c.path);
}

INSTANTIATE_TEST_SUITE_P(Cases, StructurePaths, testing::Values(
    PathCase{"direct", {{"P", "B"}}, "B", "P::B"},
    PathCase{"two levels", {{"P", "A"}, {"A", "B"}}, "B", "P::A::B"},
    PathCase{"product itself", {{"P", "A"}}, "P", "P"},
    PathCase{"product in other case", {{"p", "A"}}, "A", "P::A"},
    PathCase{"first parent by code", {{"P", "A2"}, {"P", "A1"}, {"A1", "X"}, {"A2", "X"}}, "X", "P::A1::X"},
    PathCase{"dead end parent skipped", {{"Q", "A1"}, {"P", "A2"}, {"A1", "X"}, {"A2", "X"}}, "X", "P::A2::X"},
    PathCase{"cycle reaching the product", {{"P", "A"}, {"A", "B"}, {"B", "A"}}, "B", "P::A::B"},
    PathCase{"cycle never reaching it", {{"X", "Y"}, {"Y", "X"}}, "X", ""},
    PathCase{"self parent", {{"X", "X"}}, "X", ""},
    PathCase{"unknown code", {{"P", "A"}}, "Z", ""},
    PathCase{"empty code", {{"P", "A"}}, "", ""}),
    [](const testing::TestParamInfo<PathCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(ProductStructure, DeepChainsEndWithoutRecursion)
{
    ProductStructure s(QStringLiteral("P"));
    QString parent = QStringLiteral("P");
    for (int i = 0; i < 20000; ++i) {
        const QString code = QStringLiteral("L%1").arg(i);
        s.addLine(parent, code, QString());
        parent = code;
    }
    EXPECT_EQ(s.pathTo(parent).size(), 20001);
}

// ---- the tree over the seeded demo installation --------------------------------------------

const char* engineOf(const char* engine) { return engine; }
template <class Case> const char* engineOf(const std::tuple<const char*, Case>& param) { return std::get<0>(param); }
template <class Case> const Case& caseOf(const std::tuple<const char*, Case>& param) { return std::get<1>(param); }

// A product tree over the demo data of one engine (the test parameter, or its first part).
template <class Param>
class EngineTree : public testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        zq::test::EnsureApp();
        zq::test::EngineHome& home = homeFor(engineOf(this->GetParam()));
        if (!home.available())
            GTEST_SKIP() << home.skipReason();
        ASSERT_TRUE(home.ok()) << home.error().toStdString();
        m_connect = std::make_unique<zq::CZQDBConnect>(home.databaseUrl());
        ASSERT_TRUE(m_connect->Init() && m_connect->ConnectPDM()) << m_connect->LastError().toStdString();
        m_tree = std::make_unique<CTreeCtrlEx>();
        m_loader = std::make_unique<ProductTreeLoader>(*m_tree, m_connect->GetPtrPDM());
        ASSERT_TRUE(m_loader->loadProducts()) << m_loader->lastError().toStdString();
    }

    QString selectedPath() const { return ProductTreeLoader::pathOf(m_tree->currentItem()); }

    std::unique_ptr<zq::CZQDBConnect> m_connect;
    std::unique_ptr<CTreeCtrlEx> m_tree;
    std::unique_ptr<ProductTreeLoader> m_loader;
};

using SeededTree = EngineTree<const char*>;
INSTANTIATE_TEST_SUITE_P(Engines, SeededTree, testing::ValuesIn(zq::test::EngineNames()));

TEST_P(SeededTree, ListsTheProductsBelowOneRootWithTheirRecords)
{
    ASSERT_EQ(m_tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = m_loader->rootItem();
    EXPECT_EQ(root->text(0), QStringLiteral("产品数据"));
    EXPECT_FALSE(CTreeCtrlEx::HasRecord(root));
    EXPECT_EQ(childTexts(root), (QStringList{QStringLiteral("ZQ8600 ZQ8600型减速器"), QStringLiteral("ZQ8700 ZQ8700型齿轮泵"),
                                             QStringLiteral("ZQ8800 ZQ8800型液压缸")}));
    const CTreeItemRecord record = CTreeCtrlEx::Record(root->child(1));
    EXPECT_EQ(record.kind, QStringLiteral("_Product"));
    EXPECT_EQ(record.code, QStringLiteral("ZQ8700"));
    EXPECT_EQ(root->child(0)->childCount(), 0) << "the structure is read only when a product is opened";
    EXPECT_EQ(root->child(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

TEST_P(SeededTree, ExpandingAnItemLoadsItsChildrenOnce)
{
    QTreeWidgetItem* product = m_loader->productItem(QStringLiteral("ZQ8600"));
    ASSERT_NE(product, nullptr);
    product->setExpanded(true);
    EXPECT_EQ(childTexts(product), (QStringList{QStringLiteral("GB5783-M8X20 六角头螺栓"), QStringLiteral("ZQ8600-01 箱体部件"),
                                                QStringLiteral("ZQ8600-02 输入轴部件"), QStringLiteral("ZQ8600-03 输出轴部件")}));
    const CTreeItemRecord record = CTreeCtrlEx::Record(product->child(1));
    EXPECT_EQ(record.kind, QStringLiteral("_Part"));
    EXPECT_EQ(record.code, QStringLiteral("ZQ8600-01"));
    EXPECT_EQ(product->child(0)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(product->child(1)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(product->child(1)->childCount(), 0);

    product->setExpanded(false);
    product->setExpanded(true);
    EXPECT_EQ(product->childCount(), 4);
    EXPECT_TRUE(m_loader->ensureChildren(product->child(1)));
    EXPECT_EQ(childTexts(product->child(1)),
              (QStringList{QStringLiteral("GB5783-M8X20 六角头螺栓"), QStringLiteral("GB93-8 弹簧垫圈"), QStringLiteral("ZQ8600-01-01 箱座"),
                           QStringLiteral("ZQ8600-01-02 箱盖")}));
}

struct LookupCase {
    const char* path;     // looked up
    const char* found;    // the found item's text, "" for none
};

using TreePaths = EngineTree<std::tuple<const char*, LookupCase>>;

TEST_P(TreePaths, FindTheItemAtAStructurePath)
{
    const LookupCase& c = caseOf(GetParam());
    QTreeWidgetItem* item = m_loader->findPath(QString::fromUtf8(c.path));
    EXPECT_EQ(item ? item->text(0).toStdString() : std::string(), c.found) << c.path;
    if (item) {
        EXPECT_TRUE(zq::EqualsNoCase(ProductTreeLoader::pathOf(item), QString::fromUtf8(c.path)));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, TreePaths, testing::Combine(testing::ValuesIn(zq::test::EngineNames()), testing::Values(
    LookupCase{"ZQ8600", "ZQ8600 ZQ8600型减速器"},
    LookupCase{"ZQ8600::ZQ8600-01::ZQ8600-01-02::ZQ8600-01-02-01::ZQ8600-01-02-01-01", "ZQ8600-01-02-01-01 透气塞"},
    LookupCase{"ZQ8600::ZQ8600-03::ZQ8600-00-01", "ZQ8600-00-01 O'型圈"},
    LookupCase{"ZQ8700::ZQ8600-00-01", "ZQ8600-00-01 O'型圈"},
    LookupCase{"zq8600::zq8600-01", "ZQ8600-01 箱体部件"},
    LookupCase{"ZQ8600::ZQ8700-01", ""},
    LookupCase{"ZQ8600::ZQ8600-01::", ""},
    LookupCase{"NOPE", ""},
    LookupCase{"ZQ9900", ""})));

struct CodeCase {
    const char* code;
    const char* product;   // hint
    const char* path;      // of the found item, "" for none
};

using TreeCodes = EngineTree<std::tuple<const char*, CodeCase>>;

TEST_P(TreeCodes, FindTheItemOfACode)
{
    const CodeCase& c = caseOf(GetParam());
    QTreeWidgetItem* item = m_loader->findCode(QString::fromUtf8(c.code), QString::fromUtf8(c.product));
    EXPECT_EQ(ProductTreeLoader::pathOf(item).toStdString(), c.path) << c.code;
}

INSTANTIATE_TEST_SUITE_P(Seeded, TreeCodes, testing::Combine(testing::ValuesIn(zq::test::EngineNames()), testing::Values(
    CodeCase{"ZQ8800", "", "ZQ8800"},
    CodeCase{"ZQ8600-01-02-01-02", "", "ZQ8600::ZQ8600-01::ZQ8600-01-02::ZQ8600-01-02-01::ZQ8600-01-02-01-02"},
    CodeCase{"ZQ8600-00-01", "", "ZQ8600::ZQ8600-02::ZQ8600-00-01"},
    CodeCase{"ZQ8600-00-01", "ZQ8700", "ZQ8700::ZQ8600-00-01"},
    CodeCase{"GB5783-M8X20", "ZQ8600", "ZQ8600::GB5783-M8X20"},
    CodeCase{"GB5783-M8X20", "ZQ8700", "ZQ8700::ZQ8700-04::GB5783-M8X20"},
    CodeCase{"ZQ8700-02-01", "ZQ8600", "ZQ8700::ZQ8700-02::ZQ8700-02-01"},
    CodeCase{"ZQ9900-01", "", ""},
    CodeCase{"NO'PE", "", ""},
    CodeCase{"", "", ""})));

TEST_P(SeededTree, BranchLoadingCreatesTheWholeStructureBelowAnItem)
{
    QTreeWidgetItem* product = m_loader->productItem(QStringLiteral("ZQ8800"));
    EXPECT_EQ(m_loader->loadBranch(product), 7);
    EXPECT_EQ(childTexts(product->child(1)), (QStringList{QStringLiteral("ZQ8800-02-01 活塞杆"), QStringLiteral("ZQ8800-02-02 活塞"),
                                                          QStringLiteral("ZQ8800-02-03 导向套")}));
    EXPECT_EQ(m_loader->loadBranch(product), 0);
}

TEST_P(SeededTree, TheTreeFillsABranchThroughTheLoaderAndSaysWhenTheLimitCutsIt)
{
    QTreeWidgetItem* product = m_loader->productItem(QStringLiteral("ZQ8800"));
    bool whole = true;
    EXPECT_LT(m_loader->loadBranch(product, 2, &whole), 7);
    EXPECT_FALSE(whole) << "7 items below, 2 allowed";
    const CTreeBranchFill fill = m_tree->FillBranch(m_tree->Cursor(product));
    EXPECT_TRUE(fill.whole);
    EXPECT_EQ(fill.limit, zq::host::ProductTreeLoader::kBranchLimit);
    whole = false;
    EXPECT_EQ(m_loader->loadBranch(product, 7, &whole), 0);
    EXPECT_TRUE(whole);
}

struct LocateCase {
    const char* text;
    const char* selected;   // path of the selected item afterwards, "" when the selection stays empty
};

using Locating = EngineTree<std::tuple<const char*, LocateCase>>;

TEST_P(Locating, TheReceiverSelectsTheNamedItem)
{
    const LocateCase& c = caseOf(GetParam());
    zq::host::TreeLocator locator(*m_tree, *m_loader);
    HostCommandReceiver receiver;
    receiver.setLocateHandler([&](const QString& text) { locator.locate(text); });
    QStringList announced;
    QObject::connect(&receiver, &HostCommandReceiver::commandReceived,
                     [&](const QString& command, const QString& argument) { announced << command + u'|' + argument; });

    EXPECT_EQ(receiver.QueryCommand(QStringLiteral("Locate")), 1);
    receiver.ExecuteCommand(QStringLiteral("Locate"), QString::fromUtf8(c.text));
    EXPECT_EQ(selectedPath().toStdString(), c.selected) << c.text;
    EXPECT_EQ(announced, QStringList{QStringLiteral("Locate|") + QString::fromUtf8(c.text)});
    ASSERT_EQ(receiver.received().size(), 1);
    EXPECT_EQ(receiver.received().first().argument, QString::fromUtf8(c.text));
    if (QTreeWidgetItem* item = m_tree->currentItem()) {
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            EXPECT_TRUE(up->isExpanded());
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, Locating, testing::Combine(testing::ValuesIn(zq::test::EngineNames()), testing::Values(
    LocateCase{"ZQ8600-01-02@^ZQ8600", "ZQ8600::ZQ8600-01::ZQ8600-01-02"},
    LocateCase{"ZQ8600-00-01@^ZQ8600::ZQ8600-03::ZQ8600-00-01@^ZQ8600::ZQ8600-03@^1", "ZQ8600::ZQ8600-03::ZQ8600-00-01"},
    LocateCase{"ZQ8600-00-01@^ZQ8700", "ZQ8700::ZQ8600-00-01"},
    LocateCase{"ZQ8700@^ZQ8700", "ZQ8700"},
    LocateCase{"B2026-01@^ZQ8600", "ZQ8600"},
    LocateCase{"ZQ8800-02-03", "ZQ8800::ZQ8800-02::ZQ8800-02-03"},
    LocateCase{"ZQ8600-00-01@^ZQ8600::NOPE::ZQ8600-00-01", "ZQ8600::ZQ8600-02::ZQ8600-00-01"},
    LocateCase{"XG2026-001@^修改单", ""},
    LocateCase{"@^ZQ8600", ""},
    LocateCase{"", ""})));

TEST_P(SeededTree, ATreeSearchPathOfItemTextsIsLocated)
{
    m_loader->loadBranch(m_loader->productItem(QStringLiteral("ZQ8600")));
    zq::host::TreeLocator locator(*m_tree, *m_loader);
    EXPECT_TRUE(locator.locate(QStringLiteral("ZQ8600-01-02 箱盖@^ZQ8600 ZQ8600型减速器\\ZQ8600-01 箱体部件\\ZQ8600-01-02 箱盖\\")));
    EXPECT_EQ(selectedPath(), QStringLiteral("ZQ8600::ZQ8600-01::ZQ8600-01-02"));
}

TEST(HostDatabase, ConnectsAndBecomesTheCurrentConnection)
{
    zq::test::EnsureApp();
    zq::test::EngineHome& home = homeFor("sqlite");
    ASSERT_TRUE(home.ok()) << home.error().toStdString();
    zq::test::ScopedEnv db("ZQPDM_DB", home.databaseUrl());
    {
        zq::host::HostDatabase database;
        ASSERT_TRUE(database.open()) << database.error().toStdString();
        EXPECT_EQ(zq::CZQDBConnect::GetCurDBConnect(), database.connect());
        EXPECT_NE(database.connection(), nullptr);
        EXPECT_TRUE(database.url().contains(QStringLiteral("pdm.db")));
    }
    EXPECT_EQ(zq::CZQDBConnect::GetCurDBConnect(), nullptr);
}

TEST(HostDatabase, AFailedConnectionIsReportedAndLeavesTheTreeEmpty)
{
    zq::test::EnsureApp();
    zq::test::ScopedEnv db("ZQPDM_DB", QStringLiteral("sqlite:/nonexistent-folder/none/pdm.db"));
    zq::host::HostDatabase database;
    EXPECT_FALSE(database.open());
    EXPECT_FALSE(database.error().isEmpty());
    EXPECT_EQ(zq::CZQDBConnect::GetCurDBConnect(), nullptr);
    EXPECT_EQ(database.connection(), nullptr);

    CTreeCtrlEx tree;
    ProductTreeLoader loader(tree, database.connection());
    EXPECT_FALSE(loader.loadProducts());
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(loader.rootItem()->childCount(), 0);
    EXPECT_EQ(loader.findCode(QStringLiteral("ZQ8600")), nullptr);
}

TEST(HostDatabase, ThePasswordOfTheUrlIsNotShown)
{
    zq::test::EnsureApp();
    zq::test::ScopedEnv db("ZQPDM_DB", QStringLiteral("postgresql://zq:secret@127.0.0.1:1/none"));
    zq::host::HostDatabase database;
    EXPECT_FALSE(database.open());
    EXPECT_FALSE(database.url().contains(QStringLiteral("secret"))) << database.url().toStdString();
    EXPECT_FALSE(database.error().contains(QStringLiteral("secret"))) << database.error().toStdString();
    EXPECT_TRUE(database.url().startsWith(QStringLiteral("postgresql://***@127.0.0.1:1/")));
}

// A stored cycle (a part listed below its own child) ends the branch load.
TEST(ProductTreeLoader, ACycleInTheStoredStructureEndsTheBranchLoad)
{
    zq::test::EnsureApp();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cycle.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cycle"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql : {"CREATE TABLE Product (ProductDwgCode TEXT, ProductName TEXT)",
                                "CREATE TABLE ZqlomiraAll_detail (ProductDwgCode TEXT, UpCode TEXT, DCode TEXT, DName TEXT)",
                                "INSERT INTO Product VALUES ('P', '环')",
                                "INSERT INTO ZqlomiraAll_detail VALUES ('P', 'P', 'A', 'a')",
                                "INSERT INTO ZqlomiraAll_detail VALUES ('P', 'A', 'B', 'b')",
                                "INSERT INTO ZqlomiraAll_detail VALUES ('P', 'B', 'A', 'a')"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cycle"));

    zq::CZQDBConnect connect(QStringLiteral("sqlite:") + path);
    ASSERT_TRUE(connect.Init() && connect.ConnectPDM()) << connect.LastError().toStdString();
    CTreeCtrlEx tree;
    ProductTreeLoader loader(tree, connect.GetPtrPDM());
    ASSERT_TRUE(loader.loadProducts());
    QTreeWidgetItem* product = loader.productItem(QStringLiteral("P"));
    EXPECT_EQ(loader.loadBranch(product), 3);   // P/A, P/A/B, P/A/B/A (not opened again)
    EXPECT_EQ(ProductTreeLoader::pathOf(loader.findPath(QStringLiteral("P::A::B::A"))), QStringLiteral("P::A::B::A"));
    EXPECT_EQ(ProductTreeLoader::pathOf(loader.findCode(QStringLiteral("B"))), QStringLiteral("P::A::B"));
}

} // namespace
