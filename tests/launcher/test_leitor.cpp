// The command list reader: hexadecimal transport, Windows-1252 decoding, ASCII conversion and uJSON.
#include "uComandos.h"
#include "uJSON.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// Takes the stream by value so that the temporary returned by HexToStream can be passed directly.
// Stream buffer iterators keep blanks and NUL bytes, which formatted reading would skip or alter.
std::string Bytes(std::istringstream fluxo)
{
    return {std::istreambuf_iterator<char>(fluxo), std::istreambuf_iterator<char>()};
}

TEST(HexToStream, DecodesEitherCaseAndIgnoresAnOddLastDigit)
{
    const std::string exemplo = "5B7B22636F6D6D616E64223A2277616974222C2274696D65223A313030307D5D";
    EXPECT_EQ(Bytes(HexToStream(exemplo)), R"([{"command":"wait","time":1000}])");
    EXPECT_EQ(Bytes(HexToStream("5b5d")), "[]");
    // Split into pairs this is 5B, 5D and a lone 7, which is dropped without an error.
    EXPECT_EQ(Bytes(HexToStream("5B5D7")), "[]");
    EXPECT_EQ(Bytes(HexToStream("")), "");
    // The explicit length is needed because the first byte is NUL, where a plain literal would
    // end.
    EXPECT_EQ(Bytes(HexToStream("00ff")), std::string("\x00\xff", 2));
    // The stream comes back positioned at its start, ready to be read without a seek.
    EXPECT_EQ(HexToStream("5B5D").tellg(), 0);
}

TEST(HexToStream, InvalidPairIsAnErrorNamingThePair)
{
    // "5B 5D" splits into 5B, " 5" and a leftover D, and "5B-15D" holds the pair "-1". Number
    // parsers that skip blanks or accept a sign would let both through, so each digit has to be
    // checked.
    for (const char* hex : {"5B7G5D", "5B 5D", "5B-15D", "zz"}) {
        SCOPED_TRACE(hex);
        EXPECT_THROW(HexToStream(hex), EHexInvalido);
    }
    try {
        HexToStream("5B7G5D");
    } catch (const EHexInvalido& erro) {
        EXPECT_NE(std::string(erro.what()).find("'7G'"), std::string::npos) << erro.what();
    }
}

TEST(AnsiParaTexto, ReadsWindows1252)
{
    // 0x80 and 0x9F fall in the range where Windows-1252 differs from Latin-1. 0x81 has no
    // character assigned there and is expected to keep its value as U+0081.
    std::istringstream bytes(std::string("A\x80\x81\x9F\xE9\xFF", 6));
    EXPECT_EQ(AnsiParaTexto(bytes), std::u16string(u"A\u20AC\u0081\u0178\u00E9\u00FF"));
}

TEST(ParaASCII, EveryCharacterBeyondAsciiBecomesQuestionMark)
{
    // Each character gives one question mark, however many bytes it takes in UTF-8. U+007F is the
    // last ASCII code and stays.
    EXPECT_EQ(ParaASCII(u"caf\u00E9 \u20AC\u007F!"), "caf? ?\x7F!");
}

TEST(NormalizarListasVazias, ReplacesTheThreePrettyPrintedEmptyArrays)
{
    // The first form includes the blank before its bracket, so the blank after "a": disappears
    // with it.
    EXPECT_EQ(NormalizarListasVazias(u"{\"a\": [\n    \n  ],\"b\":[\n  \n],\"c\":[\n      \n    ]}"),
              u"{\"a\":[],\"b\":[],\"c\":[]}");
    // Carriage returns are not part of the forms.
    EXPECT_EQ(NormalizarListasVazias(u"[\r\n  \r\n]"), u"[\r\n  \r\n]");
    // Forms side by side, the blank of the first form after a bracket, and near misses.
    EXPECT_EQ(NormalizarListasVazias(u"[\n  \n][\n  \n] [\n    \n  ][\n      \n    ]"), u"[][][][]");
    EXPECT_EQ(NormalizarListasVazias(u"[ [\n    \n  ]]"), u"[[]]");
    // Three blanks instead of two is not a known form, and a form cut off by the end of the text
    // must be left as it is, without reading past the end.
    EXPECT_EQ(NormalizarListasVazias(u"[\n   \n]x[\n  \n"), u"[\n   \n]x[\n  \n");
    EXPECT_EQ(NormalizarListasVazias(u""), u"");
}

// A list made of a million pretty-printed empty arrays is normalised in one pass; replacing each
// occurrence in place moved the rest of the text every time and never finished such a list.
TEST(NormalizarListasVazias, AMillionFormsInOnePass)
{
    constexpr int n = 1000000;
    const std::u16string formas[] = {u" [\n    \n  ]", u"[\n  \n]", u"[\n      \n    ]"};
    std::u16string texto = u"[", esperado = u"[";
    // The longest form has 14 characters and a comma follows it, so 18 for each element is enough
    // to avoid reallocation.
    texto.reserve(std::size_t(n) * 18);
    for (int i = 0; i < n; ++i) {
        texto += formas[i % 3];
        texto += u',';
        esperado += u"[],";
    }
    // Closes the list with one more empty array, as JSON allows no comma before the final bracket;
    // hence the n + 1 elements below.
    texto += u"[]]";
    esperado += u"[]]";
    // Compared inside EXPECT_TRUE so that a failure does not print millions of characters.
    EXPECT_TRUE(NormalizarListasVazias(texto) == esperado);
    EXPECT_EQ(TJSONArray(texto).length(), std::size_t(n) + 1);
}

TEST(TJSONArray, ANulInTheTextIsInvalid)
{
    // Lengths are given because a plain literal would end at the NUL. The first text starts with a
    // complete empty list: a reader that stopped at the NUL would accept it and silently drop the
    // wait command behind it.
    for (const std::u16string& texto : {std::u16string(u"[]\0[{\"command\":\"wait\",\"time\":1}]", 32),
                                        std::u16string(u"[\0]", 3), std::u16string(u"\0", 1)}) {
        try {
            TJSONArray lista(texto);
            ADD_FAILURE() << "accepted a text with a NUL of " << texto.size() << " characters";
        } catch (const EJSONInvalido& erro) {
            EXPECT_STREQ(erro.what(), MsgJSONInvalido);
        }
    }
}

TEST(TJSONArray, EmptyAndWhitespaceFormsGiveAnEmptyList)
{
    // An empty text counts as an empty list, while a text of blanks alone is invalid, as the next
    // test shows.
    for (const std::u16string texto : {u"", u"[]", u" [\n    \n  ]", u"[\n  \n]", u"[\n      \n    ]"}) {
        const TJSONArray lista(texto);
        EXPECT_EQ(lista.length(), 0u);
    }
}

TEST(TJSONArray, InvalidTextOrANonArrayFails)
{
    struct Caso {
        std::u16string texto;
        const char* mensagem;
    };
    // The first three are not valid JSON; the last two are valid but not arrays, and must get the
    // other message.
    for (const Caso& caso : {Caso{u"[{\"command\":\"wait\"}", MsgJSONInvalido},
                             Caso{u"nada", MsgJSONInvalido}, Caso{u"   ", MsgJSONInvalido},
                             Caso{u"{\"command\":\"wait\"}", MsgNaoEhLista}, Caso{u"42", MsgNaoEhLista}}) {
        try {
            TJSONArray lista(caso.texto);
            ADD_FAILURE() << "accepted: " << ParaASCII(caso.texto);
        } catch (const EJSONInvalido& erro) {
            EXPECT_STREQ(erro.what(), caso.mensagem);
        }
    }
}

TEST(TJSONArray, ElementsThatAreNotObjectsGiveNoWrapper)
{
    // Every element counts towards the length, but a number, string, array or null gives a null
    // pointer, and so does index 5, one past the end.
    const TJSONArray lista(u"[1, \"x\", {\"command\":\"wait\"}, [], null]");
    ASSERT_EQ(lista.length(), 5u);
    EXPECT_EQ(lista.getJSONObject(0), nullptr);
    EXPECT_EQ(lista.getJSONObject(1), nullptr);
    ASSERT_NE(lista.getJSONObject(2), nullptr);
    EXPECT_EQ(lista.getJSONObject(2)->getString("command"), "wait");
    EXPECT_EQ(lista.getJSONObject(3), nullptr);
    EXPECT_EQ(lista.getJSONObject(5), nullptr);
}

class TJSONObjectTeste : public ::testing::Test {
protected:
    // Must be declared before FObjeto, which is built from it when the fixture is constructed. The
    // order of the keys matters too, since has() returns positions.
    TJSONArray FLista{u"[{\"command\":\"move\",\"Source\":\"a.txt\",\"s\\\"ource\":1,\"str\":\"500\","
                      u"\"int\":1000,\"neg\":-3,\"frac\":1000.5,\"exp\":1e3,\"big\":2147483648,"
                      u"\"t\":true,\"f\":false,\"n\":null,\"plus\":\"+7\",\"txt\":\"12abc\","
                      u"\"esc\":\"caf\\u00e9\",\"obj\":{\"x\":1},\"arr\":[1]}]"};
    std::unique_ptr<TJSONObject> FObjeto = FLista.getJSONObject(0);
};

TEST_F(TJSONObjectTeste, HasIgnoresCaseAndQuotesAndGivesThePosition)
{
    // Position 0 is a hit and -1 means absent, so a caller must compare with -1 and not treat the
    // result as a truth value.
    EXPECT_EQ(FObjeto->has("command"), 0);
    EXPECT_EQ(FObjeto->has("COMMAND"), 0);
    EXPECT_EQ(FObjeto->has("source"), 1);  // "Source" comes before "s\"ource"
    EXPECT_EQ(FObjeto->has("frac"), 6);
    EXPECT_EQ(FObjeto->has("destiny"), -1);
    EXPECT_EQ(FObjeto->has("comman"), -1);
}

TEST_F(TJSONObjectTeste, GetStringUsesTheExactNameAndLiteralText)
{
    struct Caso {
        const char* chave;
        const char* esperado;
    };
    // "source" gives empty text although has() finds it at position 1, because reading needs the
    // exact spelling. Objects and arrays also read as empty, and the escaped letter comes out as
    // UTF-8.
    for (const Caso& caso :
         {Caso{"command", "move"}, Caso{"source", ""}, Caso{"Source", "a.txt"}, Caso{"str", "500"},
          Caso{"int", "1000"}, Caso{"neg", "-3"}, Caso{"frac", "1000.5"}, Caso{"t", "true"},
          Caso{"f", "false"}, Caso{"n", "null"}, Caso{"missing", ""}, Caso{"esc", "caf\xC3\xA9"},
          Caso{"obj", ""}, Caso{"arr", ""}}) {
        EXPECT_EQ(FObjeto->getString(caso.chave), caso.esperado) << caso.chave;
    }
}

TEST_F(TJSONObjectTeste, GetIntGivesZeroForAnythingButAnInteger)
{
    struct Caso {
        const char* chave;
        std::int32_t esperado;
    };
    // 2147483648 is one above the 32-bit maximum and gives 0 instead of wrapping. "12abc" is not
    // read as 12, nor 1e3 as 1000, while the text "+7" counts as an integer.
    for (const Caso& caso : {Caso{"str", 500}, Caso{"int", 1000}, Caso{"neg", -3}, Caso{"plus", 7},
                             Caso{"frac", 0}, Caso{"exp", 0}, Caso{"big", 0}, Caso{"txt", 0}, Caso{"t", 0},
                             Caso{"n", 0}, Caso{"missing", 0}, Caso{"Command", 0}}) {
        EXPECT_EQ(FObjeto->getInt(caso.chave), caso.esperado) << caso.chave;
    }
}

TEST(FixPath, ReplacesTheForwardSlashPlaceholderInAnyCase)
{
    const std::string pasta = "/opt/app/";
    struct Caso {
        const char* caminho;
        const char* esperado;
    };
    // The slash belongs to the placeholder and the folder brings its own, so "$app_path/a.txt"
    // becomes "/opt/app/a.txt" with a single slash; without that slash nothing is replaced.
    for (const Caso& caso :
         {Caso{"$APP_PATH/Galvora.exe", "/opt/app/Galvora.exe"}, Caso{"$app_path/a.txt", "/opt/app/a.txt"},
          Caso{"$App_Path/", "/opt/app/"}, Caso{"x$APP_PATH/y$app_path/z", "x/opt/app/y/opt/app/z"},
          Caso{"$APP_PATH\\a.txt", "$APP_PATH\\a.txt"}, Caso{"$APP_PATH", "$APP_PATH"},
          Caso{"relativo/a.txt", "relativo/a.txt"}, Caso{"", ""}}) {
        EXPECT_EQ(FixPath(caso.caminho, pasta), caso.esperado) << caso.caminho;
    }
}

TEST(DividirParametros, BlanksSeparateAndQuotesGroup)
{
    EXPECT_EQ(DividirParametros(""), std::vector<std::string>{});
    EXPECT_EQ(DividirParametros("  a  b\tc "), (std::vector<std::string>{"a", "b", "c"}));
    // An empty pair of quotes still yields a parameter, and a quote after a backslash is taken
    // literally without opening a group.
    EXPECT_EQ(DividirParametros("um \"dois tres\" \"\" x\\\"y"),
              (std::vector<std::string>{"um", "dois tres", "", "x\"y"}));
}

}  // namespace
