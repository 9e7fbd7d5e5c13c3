/*
 * Feeds a document held in memory to expat and passes its elements and text on to an XmlHandler as
 * they are met. The callbacks share one Reading on the stack of read_xml, which keeps the first
 * failure and stops the parser. That kept failure, rather than expat's own report of having been
 * stopped, is what the caller gets back.
 */
#include "office/xml_reader.h"

#include <memory>

#include <expat.h>

#include "office/limits.h"

namespace office {
namespace {

constexpr int MAX_DEPTH = 256;

std::string_view local_name(std::string_view name) {
  // Without a colon, find gives npos, and npos + 1 wraps to 0, so the whole name stays: "w:p"
  // becomes "p", "p" stays "p".
  return name.substr(name.find(':') + 1);
}

struct Reading {
  XML_Parser parser;
  XmlHandler& handler;
  Result<> outcome;
  int depth = 0;

  void note(Result<> step) {
    // Expat may still make a callback or two after it is told to stop, so a later failure must not
    // replace the first.
    if (step || !outcome) return;
    outcome = std::move(step);
    XML_StopParser(parser, XML_FALSE);
  }
};

void on_start(void* state, const char* name, const char** attributes) {
  Reading& reading = *static_cast<Reading*>(state);
  if (++reading.depth > MAX_DEPTH) return reading.note(fail("XML 중첩이 너무 깊습니다"));
  reading.note(reading.handler.start({name, attributes}));
}

void on_end(void* state, const char* name) {
  Reading& reading = *static_cast<Reading*>(state);
  --reading.depth;
  reading.note(reading.handler.end(local_name(name)));
}

void on_characters(void* state, const char* piece, int length) {
  static_cast<Reading*>(state)->handler.characters({piece, static_cast<size_t>(length)});
}

void on_doctype(void* state, const char*, const char*, const char*, int) {
  static_cast<Reading*>(state)->note(fail("XML 문서 형식 선언은 허용되지 않습니다"));
}

}  // namespace

XmlElement::XmlElement(const char* name, const char** attributes)
    : name_(local_name(name)), attributes_(attributes) {}

std::string_view XmlElement::attribute(std::string_view name) const {
  for (const char** pair = attributes_; *pair; pair += 2) {
    const std::string_view key = pair[0];
    // A declaration such as xmlns:r="..." would otherwise answer a search for "r".
    if (local_name(key) == name && !key.starts_with("xmlns:")) return pair[1];
  }
  return {};
}

Result<> read_xml(std::string_view document, XmlHandler& handler) {
  if (document.size() > MAX_CONTENT_BYTES) return fail_too_large();
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                            XML_ParserFree);
  if (!parser) return fail(XML_ErrorString(XML_ERROR_NO_MEMORY));

  Reading reading{parser.get(), handler};
  XML_SetUserData(parser.get(), &reading);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_characters);
  XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
  if (XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), XML_TRUE) !=
      XML_STATUS_OK) {
    TRY(reading.outcome);
    return fail("XML 오류: {}", XML_ErrorString(XML_GetErrorCode(parser.get())));
  }
  return {};
}

}  // namespace office
