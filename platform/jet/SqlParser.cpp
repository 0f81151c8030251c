// SPDX-License-Identifier: MIT
#include "platform/jet/SqlParser.h"

#include "platform/jet/Jet.h"
#include "platform/jet/Text.h"

#include <cctype>
#include <charconv>
#include <unordered_map>

namespace jet::detail {
namespace {

// Conditions are parsed and compiled by recursion, and SQLite refuses expression trees deeper
// than 1000; statements past these bounds are refused before they can exhaust either.
constexpr int kMaxNesting = 16;      // levels of parentheses
// Counted by newExpr across the whole statement. Each operand, Compare, Like, And, Or, Add and Sub
// node counts as one, and so does a Like pattern. For example "a = 1 AND b = 2" uses 7: the
// operands a, 1, b and 2, two Compare nodes and one And.
constexpr int kMaxExpressions = 800; // operands, comparisons and connectives in one statement

// One lexical unit from tokenize. The token list always ends with exactly one End token, which
// peek also returns for any position past the end.
struct Token
{
    enum class Type { Word, Name, String, Number, Symbol, End };
    Type type = Type::End;
    std::string text; // Word: as written; Name: without brackets; Symbol: the operator
    // The value of a Number token; it stays zero for every other type.
    std::int64_t number = 0;
};

// Recursive-descent parser over a token list that is built in full at construction. Either
// statement() or criterion() is then called once, and each throws Error with Code::Unsupported on
// any text it can't accept.
class Parser
{
public:
    // The whole text is tokenized up front, so a lexical error is thrown from the constructor
    // before any grammar check. sql_ is only a view, so the caller's text must outlive the Parser,
    // whose error messages quote it.
    explicit Parser(std::string_view sql) : sql_(sql) { tokenize(); }

    // Dispatches on the first word only; each sub-parser expects that word again itself.
    Statement statement()
    {
        Statement st;
        if (isWord("CREATE"))
            st = createTable();
        else if (isWord("SELECT"))
            st = select();
        else if (isWord("DELETE"))
            st = deleteStatement();
        else if (isWord("UPDATE"))
            st = update();
        else
            fail("the statement kind is not supported");
        // A single trailing semicolon is optional; anything after it is refused by expectEnd.
        acceptSymbol(";");
        expectEnd();
        return st;
    }

    // A bare condition, written as it would follow WHERE. The entire text must form one
    // Or-expression.
    std::unique_ptr<Expr> criterion()
    {
        auto e = orExpr();
        expectEnd();
        return e;
    }

private:
    // Every message quotes the whole statement text, followed by the reason.
    [[noreturn]] void fail(const std::string& why) const
    {
        throw Error(Error::Code::Unsupported,
                    "Unsupported statement \"" + std::string(sql_) + "\": " + why + ".");
    }

    void tokenize()
    {
        std::size_t i = 0;
        const std::string_view s = sql_;
        while (i < s.size()) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            // Only these four whitespace characters are skipped. Any other control character
            // reaches the symbol branch and is refused as not understood.
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++i;
            } else if (c == '[') {
                // The name ends at the first ']' and has no escape for it. An empty name "[]" is
                // refused.
                const std::size_t close = s.find(']', i + 1);
                if (close == std::string_view::npos)
                    fail("a '[' name is not closed");
                Token t{Token::Type::Name, std::string(s.substr(i + 1, close - i - 1)), 0};
                if (t.text.empty())
                    fail("an empty [] name");
                tokens_.push_back(std::move(t));
                i = close + 1;
            } else if (c == '\'') {
                // A doubled quote inside a literal stands for one quote, so 'it''s' gives it's.
                // There are no other escapes, and the bytes are kept as written.
                std::string text;
                ++i;
                for (;;) {
                    if (i >= s.size())
                        fail("a text literal is not closed");
                    if (s[i] == '\'') {
                        if (i + 1 < s.size() && s[i + 1] == '\'') {
                            text += '\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    text += s[i++];
                }
                tokens_.push_back({Token::Type::String, std::move(text), 0});
            } else if (c >= '0' && c <= '9') {
                // Only unsigned digit runs are read here. A leading '-' becomes a separate Symbol
                // that operand or defaultValue applies. from_chars into int64 fails past
                // 9223372036854775807.
                std::size_t j = i;
                while (j < s.size() && s[j] >= '0' && s[j] <= '9')
                    ++j;
                Token t{Token::Type::Number, std::string(s.substr(i, j - i)), 0};
                auto [p, ec] = std::from_chars(s.data() + i, s.data() + j, t.number);
                (void)p;
                if (ec != std::errc())
                    fail("the number " + t.text + " is too large");
                // A digit run directly followed by a letter or '.', such as "12abc" or "1.5", is
                // refused rather than split into two tokens.
                if (j < s.size() && (std::isalpha(static_cast<unsigned char>(s[j])) || s[j] == '.'))
                    fail("the number " + t.text + " is not a whole number");
                tokens_.push_back(std::move(t));
                i = j;
            } else if (std::isalpha(c) || c == '_' || c >= 0x80) {
                std::size_t j = i;
                while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' ||
                                        static_cast<unsigned char>(s[j]) >= 0x80))
                    ++j;
                tokens_.push_back({Token::Type::Word, std::string(s.substr(i, j - i)), 0});
                i = j;
            } else {
                // The three two-character operators are tried before the single character, so "<="
                // is one token rather than "<" and "=". Any character outside the listed set, such
                // as '!', is refused.
                static const char* const twoChar[] = {"<>", "<=", ">="};
                std::string sym(1, char(c));
                for (const char* tc : twoChar)
                    if (s.substr(i, 2) == tc)
                        sym = tc;
                if (sym.size() == 1 && std::string_view("(),*=<>+-;").find(char(c)) == std::string_view::npos)
                    fail(std::string("the character '") + char(c) + "' is not understood");
                tokens_.push_back({Token::Type::Symbol, sym, 0});
                i += sym.size();
            }
        }
        tokens_.push_back({Token::Type::End, {}, 0});
    }

    // Any lookahead past the end yields the End token, so callers never need a bounds check.
    const Token& peek(std::size_t ahead = 0) const
    {
        const std::size_t i = pos_ + ahead;
        return i < tokens_.size() ? tokens_[i] : tokens_.back();
    }
    // Returns a copy and never moves past End, so repeated calls at the end keep yielding End.
    Token next()
    {
        Token t = peek();
        if (pos_ < tokens_.size() - 1)
            ++pos_;
        return t;
    }
    // Keywords match case-insensitively through equalsNoCase. A bracketed Name never matches, so
    // [Select] can still be used as a name.
    bool isWord(std::string_view w, std::size_t ahead = 0) const
    {
        return peek(ahead).type == Token::Type::Word && equalsNoCase(peek(ahead).text, w);
    }
    bool isSymbol(std::string_view s) const { return peek().type == Token::Type::Symbol && peek().text == s; }
    bool acceptWord(std::string_view w)
    {
        if (!isWord(w))
            return false;
        next();
        return true;
    }
    bool acceptSymbol(std::string_view s)
    {
        if (!isSymbol(s))
            return false;
        next();
        return true;
    }
    void expectWord(std::string_view w)
    {
        if (!acceptWord(w))
            fail("expected " + std::string(w) + near());
    }
    void expectSymbol(std::string_view s)
    {
        if (!acceptSymbol(s))
            fail("expected '" + std::string(s) + "'" + near());
    }
    void expectEnd()
    {
        if (peek().type != Token::Type::End)
            fail("unexpected text" + near());
    }
    // Gives error context: the next token's text, or "at the end" when only End remains.
    std::string near() const
    {
        if (peek().type == Token::Type::End)
            return " at the end";
        return " near \"" + peek().text + "\"";
    }

    // Words that can't be unbracketed names. Type words such as Counter, Text and Long, and Now,
    // are not listed and so remain usable as names.
    static bool reserved(std::string_view w)
    {
        static const char* const words[] = {"SELECT",  "FROM",  "WHERE",     "ORDER",  "BY",     "AND",
                                            "OR",      "NOT",   "LIKE",      "DELETE", "UPDATE", "SET",
                                            "CREATE",  "TABLE", "NULL",      "ASC",    "DESC",   "DEFAULT",
                                            "PRIMARY", "KEY",   "CONSTRAINT"};
        for (const char* r : words)
            if (equalsNoCase(w, r))
                return true;
        return false;
    }

    // A table or column name: [bracketed] or a plain word that is not a keyword.
    std::string name(const char* what)
    {
        const Token& t = peek();
        if (t.type == Token::Type::Name || (t.type == Token::Type::Word && !reserved(t.text))) {
            std::string n = next().text;
            // Names holding '"' or '$' are refused even when bracketed.
            if (n.find('"') != std::string::npos || n.find('$') != std::string::npos)
                fail(std::string("the ") + what + " name \"" + n +
                     "\" holds a character this engine reserves");
            return n;
        }
        // fail is [[noreturn]], so no value needs returning on this path.
        fail(std::string("expected a ") + what + " name" + near());
    }

    CreateTable createTable()
    {
        CreateTable ct;
        expectWord("CREATE");
        expectWord("TABLE");
        ct.table = name("table");
        expectSymbol("(");
        // Allows at most one primary-key column. Duplicate column names are detected ignoring
        // case, so "Id" and "ID" clash.
        bool havePk = false;
        do {
            ColumnDef col = columnDef();
            if (col.primaryKey) {
                if (havePk)
                    fail("a table may have one primary key");
                havePk = true;
            }
            for (const auto& other : ct.columns)
                if (equalsNoCase(other.name, col.name))
                    fail("the column " + col.name + " appears twice");
            ct.columns.push_back(std::move(col));
        } while (acceptSymbol(","));
        expectSymbol(")");
        return ct;
    }

    ColumnDef columnDef()
    {
        ColumnDef c;
        c.name = name("column");
        // A type is required and must be a plain word; a bracketed or quoted type is refused.
        const Token t = next();
        if (t.type != Token::Type::Word)
            fail("expected a column type after " + c.name);
        if (equalsNoCase(t.text, "Counter")) {
            c.type = ColType::Counter;
        } else if (equalsNoCase(t.text, "Text")) {
            c.type = ColType::Text;
            // A Text column without a size gets 255. An explicit Text(n) must have n from 1 to
            // 255.
            c.size = 255;
            if (acceptSymbol("(")) {
                const Token n = next();
                if (n.type != Token::Type::Number || n.number < 1 || n.number > 255)
                    fail("Text(n) needs a size from 1 to 255");
                c.size = int(n.number);
                expectSymbol(")");
            }
        } else if (equalsNoCase(t.text, "Long")) {
            c.type = ColType::Long;
        } else if (equalsNoCase(t.text, "Memo")) {
            c.type = ColType::Memo;
        } else if (equalsNoCase(t.text, "Image")) {
            c.type = ColType::Image;
        } else if (equalsNoCase(t.text, "DateTime")) {
            c.type = ColType::DateTime;
        } else {
            fail("the column type " + t.text + " is not supported");
        }
        // Column clauses may come in any order and may repeat. A later NULL undoes an earlier NOT
        // NULL, and a later DEFAULT replaces an earlier one. A CONSTRAINT name is parsed and then
        // discarded.
        for (;;) {
            if (acceptWord("CONSTRAINT")) {
                name("constraint");
                expectWord("PRIMARY");
                expectWord("KEY");
                c.primaryKey = true;
            } else if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                c.primaryKey = true;
            } else if (acceptWord("NOT")) {
                expectWord("NULL");
                c.notNull = true;
            } else if (acceptWord("NULL")) {
                c.notNull = false;
            } else if (acceptWord("DEFAULT")) {
                c.defaultValue = defaultValue(c);
            } else {
                break;
            }
        }
        // These checks run after all clauses, so a primary key ends as notNull even when written
        // "PRIMARY KEY NULL".
        if (c.type == ColType::Counter && !c.primaryKey)
            fail("a Counter column must be the primary key");
        if (c.primaryKey && (c.type == ColType::Memo || c.type == ColType::Image))
            fail("a Memo or Image column can not be a primary key");
        if (c.primaryKey)
            c.notNull = true;
        return c;
    }

    // Returns a tagged string: "int:<n>", "text:<s>" or "now". For example DEFAULT -5 on a Long
    // gives "int:-5". A DateTime text default is stored in the form normaliseDate returns. A '-'
    // before anything but a number is refused.
    std::string defaultValue(const ColumnDef& c)
    {
        bool negative = acceptSymbol("-");
        const Token t = next();
        if (t.type == Token::Type::Number) {
            if (c.type != ColType::Long)
                fail("a number default suits only a Long column");
            return "int:" + std::to_string(negative ? -t.number : t.number);
        }
        if (!negative && t.type == Token::Type::String) {
            if (c.type == ColType::DateTime) {
                auto d = normaliseDate(t.text);
                if (!d)
                    fail("the default '" + t.text + "' is not a date");
                return "text:" + *d;
            }
            if (c.type != ColType::Text && c.type != ColType::Memo)
                fail("a text default suits only a text column");
            return "text:" + t.text;
        }
        if (!negative && t.type == Token::Type::Word && equalsNoCase(t.text, "Now")) {
            expectSymbol("(");
            expectSymbol(")");
            if (c.type != ColType::DateTime)
                fail("Now() suits only a DateTime column");
            return "now";
        }
        fail("the default value is not supported");
    }

    std::string fromTable()
    {
        expectWord("FROM");
        return name("table");
    }

    // Accepts only SELECT * from one table, an optional WHERE and an optional single ORDER BY
    // column. ASC may be written, and descending stays false unless DESC is given.
    Select select()
    {
        Select s;
        expectWord("SELECT");
        expectSymbol("*");
        s.table = fromTable();
        if (acceptWord("WHERE"))
            s.where = orExpr();
        if (acceptWord("ORDER")) {
            expectWord("BY");
            s.orderBy = name("column");
            if (acceptWord("DESC"))
                s.descending = true;
            else
                acceptWord("ASC");
        }
        return s;
    }

    // Both "DELETE * FROM" and "DELETE FROM" are accepted.
    Delete deleteStatement()
    {
        Delete d;
        expectWord("DELETE");
        acceptSymbol("*");
        d.table = fromTable();
        if (acceptWord("WHERE"))
            d.where = orExpr();
        return d;
    }

    // Each assignment takes an additive expression that folds left, so "a - 1 + b" parses as (a -
    // 1) + b. Repeated target columns are not checked here.
    Update update()
    {
        Update u;
        expectWord("UPDATE");
        u.table = name("table");
        expectWord("SET");
        do {
            std::string col = name("column");
            expectSymbol("=");
            u.assignments.emplace_back(std::move(col), additive());
        } while (acceptSymbol(","));
        if (acceptWord("WHERE"))
            u.where = orExpr();
        return u;
    }

    // Every node counts toward kMaxExpressions, and the check runs before the allocation.
    std::unique_ptr<Expr> newExpr()
    {
        if (++expressions_ > kMaxExpressions)
            fail("the condition has more than " + std::to_string(kMaxExpressions) + " terms");
        return std::make_unique<Expr>();
    }

    std::unique_ptr<Expr> node(Expr::Kind k, std::unique_ptr<Expr> l, std::unique_ptr<Expr> r,
                               std::string text = {})
    {
        auto e = newExpr();
        e->kind = k;
        e->left = std::move(l);
        e->right = std::move(r);
        e->text = std::move(text);
        return e;
    }

    // AND binds tighter than OR, because OR's operands are And-expressions. Both fold left, so a
    // chain builds a left-deep tree whose depth grows with its length. That depth is bounded by
    // kMaxExpressions, not kMaxNesting.
    std::unique_ptr<Expr> orExpr()
    {
        auto e = andExpr();
        while (acceptWord("OR"))
            e = node(Expr::Kind::Or, std::move(e), andExpr());
        return e;
    }

    std::unique_ptr<Expr> andExpr()
    {
        auto e = predicate();
        while (acceptWord("AND"))
            e = node(Expr::Kind::And, std::move(e), predicate());
        return e;
    }

    std::unique_ptr<Expr> predicate()
    {
        if (isSymbol("(")) {
            // A parenthesis opens a condition; operands themselves are never parenthesised here.
            next();
            // nesting_ counts the currently open depth and drops after each ')'. Side-by-side
            // groups therefore don't add up: "(a=1) AND (b=2)" peaks at depth 1.
            if (++nesting_ > kMaxNesting)
                fail("the condition nests more than " + std::to_string(kMaxNesting) + " parentheses");
            auto e = orExpr();
            expectSymbol(")");
            --nesting_;
            return e;
        }
        auto left = operand();
        // The Like pattern must be a literal string; it becomes a Text node on the right.
        if (acceptWord("LIKE")) {
            const Token t = next();
            if (t.type != Token::Type::String)
                fail("Like needs a text pattern");
            auto pattern = newExpr();
            pattern->kind = Expr::Kind::Text;
            pattern->text = t.text;
            return node(Expr::Kind::Like, std::move(left), std::move(pattern));
        }
        // The Compare node's text holds the operator, one of these six strings.
        const Token op = peek();
        static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
        for (const char* o : ops)
            if (op.type == Token::Type::Symbol && op.text == o) {
                next();
                return node(Expr::Kind::Compare, std::move(left), operand(), o);
            }
        fail("expected a comparison" + near());
    }

    // An optional '-' is allowed only before a number. A number, a string or a column name
    // follows; any other token reaches name(), which fails with the expected-column message.
    std::unique_ptr<Expr> operand()
    {
        auto e = newExpr();
        const bool negative = acceptSymbol("-");
        const Token& t = peek();
        if (t.type == Token::Type::Number) {
            e->kind = Expr::Kind::Integer;
            // Only one branch of the conditional runs, so next() consumes exactly one token.
            e->number = negative ? -next().number : next().number;
        } else if (negative) {
            fail("'-' must be followed by a number");
        } else if (t.type == Token::Type::String) {
            e->kind = Expr::Kind::Text;
            e->text = next().text;
        } else {
            e->kind = Expr::Kind::Column;
            e->text = name("column");
        }
        return e;
    }

    // Used only for UPDATE values; condition operands never take '+' or '-'.
    std::unique_ptr<Expr> additive()
    {
        auto e = operand();
        for (;;) {
            if (acceptSymbol("+"))
                e = node(Expr::Kind::Add, std::move(e), operand());
            else if (acceptSymbol("-"))
                e = node(Expr::Kind::Sub, std::move(e), operand());
            else
                return e;
        }
    }

    std::string_view sql_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int nesting_ = 0;
    int expressions_ = 0;
};

} // namespace

// Parses afresh on every call and throws Error on any unsupported text.
Statement parseStatement(std::string_view sql)
{
    return Parser(sql).statement();
}

// Per-thread cache keyed by the exact text, so case and spacing differences make separate entries.
// When 32 entries are held, the whole map is cleared before inserting, so the 33rd distinct text
// starts a cache of one. Handing out shared_ptr<const> keeps a statement alive for its holders
// after a clear. A failing parse throws before emplace, so errors are never cached.
std::shared_ptr<const Statement> parsedStatement(const std::string& sql)
{
    constexpr std::size_t kKept = 32;
    thread_local std::unordered_map<std::string, std::shared_ptr<const Statement>> kept;
    if (const auto it = kept.find(sql); it != kept.end())
        return it->second;
    auto st = std::make_shared<const Statement>(parseStatement(sql));
    if (kept.size() >= kKept)
        kept.clear();
    kept.emplace(sql, st);
    return st;
}

// Parses a standalone condition and throws on any text past it.
std::unique_ptr<Expr> parseCriterion(std::string_view text)
{
    return Parser(text).criterion();
}

} // namespace jet::detail
