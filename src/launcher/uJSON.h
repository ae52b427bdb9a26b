// Reader of the launcher's command list: thin wrappers over nlohmann::ordered_json.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// Raised when the command list text does not parse or is not a JSON array.
class EJSONInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text as 7-bit ASCII bytes: every character beyond ASCII becomes '?'.
std::string ParaASCII(const std::u16string& texto);

// Replaces the three pretty-printed forms of an empty array by "[]" throughout the text.
std::u16string NormalizarListasVazias(std::u16string texto);

// One element of a parsed list. Does not own the element; the TJSONArray it came from must outlive it.
class TJSONObject {
public:
    explicit TJSONObject(const nlohmann::ordered_json& elemento);

    // Zero-based position of the first member whose name (double quotes removed) equals chave
    // ignoring ASCII letter case; -1 when there is none.
    int has(const std::string& chave) const;
    // Value of the member named exactly chave: a string's content, the literal text of a number,
    // true, false or null; empty text when missing. Strings are UTF-8.
    std::string getString(const std::string& chave) const;
    // getString converted to a 32-bit integer; anything that is not an integer gives 0.
    std::int32_t getInt(const std::string& chave) const;

private:
    const nlohmann::ordered_json& FElemento;
};

// Owns the parsed array and all its elements.
class TJSONArray {
public:
    // Empty text is "[]". Throws EJSONInvalido when the text does not parse or is not an array.
    explicit TJSONArray(const std::u16string& texto);

    std::size_t length() const;
    // A wrapper around the element at indice; nullptr when that element is not a JSON object.
    std::unique_ptr<TJSONObject> getJSONObject(std::size_t indice) const;

private:
    nlohmann::ordered_json FArray;
};

// Text of the errors raised by TJSONArray.
inline constexpr const char* MsgJSONInvalido = "Objeto de JSON inválido. Verifique.";
inline constexpr const char* MsgNaoEhLista =
    "Conversão de tipo inválida: a lista de comandos não é um array JSON.";
