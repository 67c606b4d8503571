/*
 * One table for the whole process maps each id to an object and the type it was registered as; the
 * header's templates call in here with the type erased.
 */
#include "live_objects.h"

#include <map>

namespace kx {
namespace {

struct Entry {
  void* object;
  std::type_index type;
};

struct Table {
  std::map<uint32_t, Entry> entries;
  uint32_t next = 1;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

uint32_t LiveObjects::AddErased(void* object, std::type_index type) {
  Table& t = TheTable();
  // After id 0xFFFFFFFF the counter wraps to 0 and stays there, so no id is given twice.
  if (!object || t.next == 0) return 0;  // ids exhausted
  uint32_t id = t.next++;
  t.entries.emplace(id, Entry{object, type});
  return id;
}

void* LiveObjects::FindErased(uint32_t id, std::type_index type) {
  const Table& t = TheTable();
  auto it = t.entries.find(id);
  return it != t.entries.end() && it->second.type == type ? it->second.object : nullptr;
}

void LiveObjects::Remove(uint32_t id) { TheTable().entries.erase(id); }

}  // namespace kx
