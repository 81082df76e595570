#include "settings/setting_codes.h"

#include "settings/setting_table.h"

namespace corvane {

const CodeTable* CodeTableOf(std::size_t field, bool advanced_firewall, bool through_api) {
  if (field >= Fields().size()) return nullptr;
  if (through_api && field == kAction) return &kApiActionTable;
  const FieldRow& row = Fields()[field];
  return advanced_firewall ? row.advanced_codes : row.codes;
}
std::string_view CodeMeaning(const CodeTable& table, std::string_view code) {
  for (const FieldCode& documented : table.documented) {
    if (documented.code == code) return documented.meaning;
  }
  return table.otherwise;
}

bool IsDocumentedCode(const CodeTable& table, std::string_view code) {
  for (const FieldCode& documented : table.documented) {
    if (documented.code == code) return true;
  }
  return false;
}

}  // namespace corvane
