// The variable tree of a managed adapter and its answers to the management
// requests: ASSIGN and REMOVE, MAN_READ (a listing in a MAN_INFO_IND),
// MAN_WRITE, MAN_EVENT_ON and MAN_EVENT_OFF (each switched-on variable
// answers at once with a MAN_EVENT_IND of its value; "Trace\Log Buffer"
// starts or stops trace delivery instead).
#include <cstring>

#include "management.h"

// Answers management requests for the adapters in this list. AnswerManagementRequest runs as a
// send-request hook: it decodes the block, records it in seenRequests, lets the refusal rules
// speak first and otherwise leaves the work to Answer. The result goes into the adapter's lastRc,
// while listings and events travel separately as queued indications. What an adapter sends depends
// on entityId, which is 0 until an ASSIGN, and on each variable's eventsOn; REMOVE and a
// connection reset clear both. BuildVariableTree reads channels and lineNames, so they must be set
// before it runs.
std::vector<MgmtAdapter> mgmtAdapters;

namespace {

// Bytes of an element before its path: the 0x7F mark, a length, four further bytes, the value
// length and the path length.
constexpr uint32_t kElementHeader = 8;
constexpr uint32_t kIndicationSize = 3008;

// When the payload has no element, path and value stay empty, and Answer then accepts nothing but
// ASSIGN and REMOVE.
struct Request {
  uint8_t code = 0;
  uint8_t id = 0;
  bool hasElement = false;
  std::string path;
  std::vector<uint8_t> value;
};

Request DecodeRequest(ByteView block) {
  Request r;
  r.code = U8Or(block, 0);
  r.id = U8Or(block, 1);
  uint16_t payloadLength = U16LEOr(block, 4);
  ByteView payload = SubView(block, 8, payloadLength);
  if (U8Or(payload, 0) == 0x7F) {
    uint8_t valueLength = U8Or(payload, 6), pathLength = U8Or(payload, 7);
    ByteView path = SubView(payload, kElementHeader, pathLength);
    // The value follows the path, although its length byte comes first: with 2 in byte 6 and 16 in
    // byte 7, the path is bytes 8 to 23 and the value bytes 24 and 25.
    ByteView value = SubView(payload, kElementHeader + pathLength, valueLength);
    r.hasElement = true;
    r.path.assign(reinterpret_cast<const char*>(path.data), path.size);
    r.value.assign(value.data, value.data + value.size);
  }
  return r;
}

// The second byte counts what follows it: four fixed bytes, two length bytes, path and value.
// "Trace\Event Enable" (18 characters) with a 2-byte value gives 26.
void AppendElement(std::vector<uint8_t>& out, const MgmtVariable& v) {
  out.push_back(0x7F);
  out.push_back(static_cast<uint8_t>(6 + v.path.size() + v.value.size()));
  out.insert(out.end(), {0x80, 0x00, 0x00, 0x00});
  out.push_back(static_cast<uint8_t>(v.value.size()));
  out.push_back(static_cast<uint8_t>(v.path.size()));
  out.insert(out.end(), v.path.begin(), v.path.end());
  out.insert(out.end(), v.value.begin(), v.value.end());
}

// The low 16 bits of the handle go into bytes 6 and 7, low byte first: handle 0x0102 becomes 02
// 01.
std::vector<uint8_t> IndicationHead(uint8_t code, uint32_t handle) {
  std::vector<uint8_t> out(8, 0);
  out[0] = code;
  out[6] = static_cast<uint8_t>(handle);
  out[7] = static_cast<uint8_t>(handle >> 8);
  return out;
}

void Queue(const std::vector<uint8_t>& indication) {
  QueueIndication(indication.data(), static_cast<uint32_t>(indication.size()));
}

// The variable itself, or the direct children of a directory, in tree order.
bool ListPath(MgmtAdapter& a, const std::string& path) {
  std::vector<uint8_t> out = IndicationHead(kManInfoInd, a.handle);
  bool found = false;
  // The closing backslash keeps a listing of "State\B1" from taking in "State\B10\Line".
  std::string prefix = path + "\\";
  for (const MgmtVariable& v : a.variables) {
    bool itself = v.path == path;
    // A child has no further backslash: "State\B1" lists "State\B1\Line" but not
    // "State\B1\FAX\Event". Directories have no entry of their own in the tree, so they do not
    // show up in a listing.
    bool child = v.path.compare(0, prefix.size(), prefix) == 0 && v.path.find('\\', prefix.size()) == std::string::npos;
    if (!itself && !child) continue;
    found = true;
    // A listing that would not fit the indication buffer is cut.
    if (out.size() + 8 + v.path.size() + v.value.size() > kIndicationSize) break;
    AppendElement(out, v);
  }
  // An unknown path queues nothing, and the false result becomes kMgmtNoSuchVariable in Answer.
  if (found) Queue(out);
  return found;
}

void SwitchEvents(MgmtAdapter& a, MgmtVariable& v, bool on) {
  // Set before anything is sent, because DeliverTraceEntry and RaiseEvent both check this flag.
  v.eventsOn = on;
  if (v.path == "Trace\\Log Buffer") {
    if (!on) return;
    // Switching delivery on brings the adapter's first entry at once: a text
    // entry that the client takes as the sign that delivery has begun.
    static const char kMarker[] = "log buffer on";
    // The marker's closing 0 byte is part of the data: 14 bytes after the 8-byte header, 22 in
    // all. The stamp in bytes 0 to 3 stays 0.
    std::vector<uint8_t> entry(8 + sizeof kMarker, 0);
    entry[4] = static_cast<uint8_t>(sizeof kMarker);
    entry[6] = 24;
    std::memcpy(entry.data() + 8, kMarker, sizeof kMarker);
    DeliverTraceEntry(a, entry, true);
    return;
  }
  if (on) RaiseEvent(a, v);
}

// ASSIGN and REMOVE are handled ahead of the entity check, since ASSIGN is what creates the entity
// and REMOVE succeeds even without one. The result is the return code for lastRc[2].
uint8_t Answer(MgmtAdapter& a, const Request& r) {
  switch (r.code) {
    case kAssign:
      // The result lies between 0x40 and 0x7F, so it can't be mistaken for 0, which means no
      // entity; handle 3 gets 0x43.
      a.entityId = static_cast<uint8_t>(0x40 + (a.handle & 0x3F));
      return kAssignOk;
    case kRemove:
      a.entityId = 0;
      // Without this, events switched on under the old entity would start again with the next
      // ASSIGN.
      for (MgmtVariable& v : a.variables) v.eventsOn = false;
      return kReturnOk;
    default:
      break;
  }
  if (a.entityId == 0 || r.id != a.entityId) return kMgmtNoEntity;
  if (!r.hasElement) return kMgmtBadRequest;
  // Null for a directory too, as the tree holds only its variables. A read can still list the
  // directory, but a write or an event request on it is refused.
  MgmtVariable* v = FindVariable(a, r.path);
  switch (r.code) {
    case kManRead:
      return ListPath(a, r.path) ? kReturnOk : kMgmtNoSuchVariable;
    case kManWrite:
      if (!v) return kMgmtNoSuchVariable;
      if (v->kind == kVarEventSource) return kMgmtBadRequest;
      // The new bytes replace the old ones, length included, so SetInteger later keeps the width
      // the client wrote.
      v->value = r.value;
      // Comes after the assignment because the event carries the current value; a client with
      // events on for this variable hears of its own write.
      RaiseEvent(a, *v);
      return kReturnOk;
    case kManEventOn:
    case kManEventOff:
      if (!v) return kMgmtNoSuchVariable;
      SwitchEvents(a, *v, r.code == kManEventOn);
      return kReturnOk;
    default:
      return kMgmtBadRequest;
  }
}

struct SeenRequest {
  uint32_t handle;
  uint8_t code;
  std::string path;
};
// Kept across connection resets, so RequestsSeen counts over all clients of the run.
std::vector<SeenRequest> seenRequests;

// False for an adapter that is not managed leaves the request to the next hook or to
// BaseSendRequest. A refused request still returns true, since it has been answered.
bool AnswerManagementRequest(SimAdapter& adapter, ByteView block) {
  MgmtAdapter* a = FindManaged(adapter.handle);
  if (!a) return false;
  Request r = DecodeRequest(block);
  // Recorded before the refusal check, so refused requests are counted as well.
  seenRequests.push_back({a->handle, r.code, r.path});
  uint8_t rc = 0;
  // A refused request does not reach Answer and therefore changes no entity, value or event
  // switch.
  if (!Refused(a->handle, r.code, r.path, &rc)) rc = Answer(*a, r);
  // Read after Answer has run, so that an ASSIGN reports the new id and a REMOVE reports 0.
  adapter.lastRc[0] = a->entityId;
  adapter.lastRc[2] = rc;
  return true;
}

MgmtVariable Variable(const std::string& path, VariableKind kind) {
  MgmtVariable v;
  v.path = path;
  v.kind = kind;
  return v;
}

// Stores the low byte first and fixes the width that SetInteger later keeps: 0x00FF in 2 bytes is
// FF 00.
MgmtVariable Integer(const std::string& path, uint32_t value, uint32_t bytes) {
  MgmtVariable v = Variable(path, kVarInteger);
  for (uint32_t i = 0; i < bytes; ++i) v.value.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return v;
}

MgmtVariable Text(const std::string& path, const std::string& text) {
  MgmtVariable v = Variable(path, kVarText);
  SetText(v, text);
  return v;
}

}  // namespace

uint32_t RequestsSeen(uint32_t handle, int code, const std::string& path) {
  uint32_t n = 0;
  for (const SeenRequest& r : seenRequests)
    if (r.handle == handle && (code < 0 || r.code == code) && (path == "*" || r.path == path)) ++n;
  return n;
}

namespace {
// A client that leaves takes its entities with it, as a REMOVE would.
void ForgetClientEntities() {
  // Values are left alone, so settings written by one client are still in force for the next.
  for (MgmtAdapter& a : mgmtAdapters) {
    a.entityId = 0;
    for (MgmtVariable& v : a.variables) v.eventsOn = false;
  }
}
}  // namespace

void InstallManagementHook() {
  // A second registration would run the reset hook twice and use up another of its eight places.
  static bool installed = false;
  if (!installed) {
    AddSendRequestHook(AnswerManagementRequest);
    AddConnectionResetHook(ForgetClientEntities);
  }
  installed = true;
}

// The pointer leads into mgmtAdapters and is good only until that vector grows; timeline steps
// therefore keep the handle and look the adapter up again.
MgmtAdapter* FindManaged(uint32_t handle) {
  for (MgmtAdapter& a : mgmtAdapters)
    if (a.handle == handle) return &a;
  return nullptr;
}

MgmtAdapter* ManagedAdapter(const std::string& word, std::string* error) {
  uint64_t handle = 0;
  if (!ParseNumber(word, 0xFFFFFFFFu, &handle)) {
    Fail(error, "bad handle '" + word + "'");
    return nullptr;
  }
  MgmtAdapter* a = FindManaged(static_cast<uint32_t>(handle));
  if (!a) Fail(error, "adapter " + word + " is not managed (no manage line before)");
  return a;
}

// Exact match on the full path. The pointer does not survive a rebuild of the tree.
MgmtVariable* FindVariable(MgmtAdapter& adapter, const std::string& path) {
  for (MgmtVariable& v : adapter.variables)
    if (v.path == path) return &v;
  return nullptr;
}

std::string ChannelPath(const MgmtAdapter& adapter, uint32_t channel) {
  return std::string(adapter.lineNames ? "State\\Line-" : "State\\B") + std::to_string(channel);
}

std::string ChannelEventPath(const MgmtAdapter& adapter) {
  return adapter.lineNames ? "State\\Line Event" : "State\\B Event";
}

void BuildVariableTree(MgmtAdapter& a, uint16_t cardType, uint32_t serial, const std::string& protocolBuild,
                       const std::string& dspBuild) {
  std::vector<MgmtVariable>& t = a.variables;
  // The order of the calls below is the order in which listings show the variables.
  t.clear();
  t.push_back(Variable("Trace\\Log Buffer", kVarEventSource));
  t.push_back(Integer("Trace\\Misc Txt Mask", 0xFFFFFFFFu, 4));
  t.push_back(Integer("Trace\\B-Ch# Enable", 0xFFFFFFFFu, 4));
  // Audio and eye entries start switched off and are counted in traceHeld until the client sets
  // their channel bits.
  t.push_back(Integer("Trace\\AudioCh# Enable", 0, 4));
  t.push_back(Integer("Trace\\EyeCh# Enable", 0, 4));
  // Covers every bit that the trace delivery tests, so those facilities start switched on.
  t.push_back(Integer("Trace\\Event Enable", 0x00FF, 2));
  t.push_back(Integer("Trace\\Max Log Length", 30, 2));
  t.push_back(Integer("Info\\CardType", cardType, 2));
  t.push_back(Integer("Info\\SerialNumber", serial, 4));
  t.push_back(Text("Info\\ProtocolBuild", protocolBuild));
  t.push_back(Text("Info\\DSPCodeBuild", dspBuild));
  t.push_back(Integer(ChannelEventPath(a), 0, 1));
  t.push_back(Integer("State\\FAX Event", 0, 1));
  t.push_back(Integer("State\\Modem Event", 0, 1));
  // Channels count from 1 and bring nine variables each; with the 14 above, an adapter with two
  // channels has 32.
  for (uint32_t n = 1; n <= a.channels; ++n) {
    std::string c = ChannelPath(a, n);
    t.push_back(Text(c + "\\Line", "Idle"));
    MgmtVariable local = Variable(c + "\\Local Address", kVarAddress);
    SetAddress(local, "");
    t.push_back(local);
    MgmtVariable remote = Variable(c + "\\Remote Address", kVarAddress);
    SetAddress(remote, "");
    t.push_back(remote);
    t.push_back(Integer(c + "\\FAX\\Event", 0, 1));
    t.push_back(Integer(c + "\\FAX\\Disc Reason", 0, 1));
    t.push_back(Integer(c + "\\Modem\\Event", 0, 1));
    t.push_back(Integer(c + "\\Modem\\Disc Reason", 0, 1));
    t.push_back(Integer(c + "\\Modem\\Norm", 0, 1));
    t.push_back(Integer(c + "\\Modem\\Options", 0, 2));
  }
}

// Reads up to four bytes, low byte first; an empty value gives 0.
uint32_t IntegerValue(const MgmtVariable& v) {
  uint32_t value = 0;
  for (size_t i = 0; i < v.value.size() && i < 4; ++i) value |= static_cast<uint32_t>(v.value[i]) << (8 * i);
  return value;
}

// The width stays as it is and higher bytes are dropped: 0x0123 in a 1-byte variable becomes 0x23.
// An empty value first grows to 4 bytes.
void SetInteger(MgmtVariable& v, uint32_t value) {
  if (v.value.empty()) v.value.resize(4);
  for (size_t i = 0; i < v.value.size(); ++i) v.value[i] = i < 4 ? static_cast<uint8_t>(value >> (8 * i)) : 0;
}

// The cut keeps the element's one-byte length in range: "Info\ProtocolBuild" with 200 characters
// and the closing 0 gives 6 + 18 + 201 = 225.
void SetText(MgmtVariable& v, const std::string& text) {
  v.value.assign(text.begin(), text.end());
  if (v.value.size() > 200) v.value.resize(200);
  v.value.push_back(0);
}

// A length byte and then the digits, without a closing 0: "123" is stored as 03 31 32 33, and an
// empty address as a single 0.
void SetAddress(MgmtVariable& v, const std::string& digits) {
  std::string d = digits.size() > 200 ? digits.substr(0, 200) : digits;
  v.value.assign(1, static_cast<uint8_t>(d.size()));
  v.value.insert(v.value.end(), d.begin(), d.end());
}

bool SetFromScenario(MgmtVariable& v, const std::string& text) {
  switch (v.kind) {
    case kVarText:
      SetText(v, text);
      return true;
    case kVarAddress:
      SetAddress(v, text);
      return true;
    case kVarInteger: {
      uint64_t n = 0;
      // Text that is no number leaves the variable unchanged.
      if (!ParseNumber(text, 0xFFFFFFFFu, &n)) return false;
      SetInteger(v, static_cast<uint32_t>(n));
      return true;
    }
    default:
      return false;
  }
}

// Sends the value as it stands, so callers must change the variable first.
void RaiseEvent(const MgmtAdapter& a, const MgmtVariable& v) {
  if (!v.eventsOn || a.entityId == 0) return;
  std::vector<uint8_t> out = IndicationHead(kManEventInd, a.handle);
  AppendElement(out, v);
  Queue(out);
}

bool DeliveryOn(MgmtAdapter& a) {
  MgmtVariable* v = FindVariable(a, "Trace\\Log Buffer");
  return v && v->eventsOn && a.entityId != 0;
}

namespace {
std::vector<MgmtRefusal> refusals;

struct RequestName {
  int code;
  const char* name;
};
constexpr RequestName kRequestNames[] = {
    {1, "ASSIGN"},       {2, "MAN_READ"},      {3, "MAN_WRITE"}, {4, "MAN_EXECUTE"}, {5, "MAN_EVENT_ON"},
    {6, "MAN_EVENT_OFF"}, {7, "MAN_LOCK"},     {8, "MAN_UNLOCK"}, {0xFE, "UREMOVE"}, {0xFF, "REMOVE"},
};
}  // namespace

void AddRefusal(const MgmtRefusal& refusal) { refusals.push_back(refusal); }

// The first matching rule that is in range supplies the code; returnCode is left untouched when
// none is. Requests that a rule does not match do not advance its count.
bool Refused(uint32_t handle, uint8_t code, const std::string& path, uint8_t* returnCode) {
  bool refused = false;
  for (MgmtRefusal& r : refusals) {
    if (r.requestCode >= 0 && r.requestCode != code) continue;
    if (r.path != "*" && r.path != path) continue;
    if (!r.anyHandle && r.handle != handle) continue;
    uint32_t occurrence = ++r.seen;
    // With from = 2 and times = 3, occurrences 2, 3 and 4 are refused and the fifth passes.
    bool inRange = occurrence >= r.from && (r.times == 0 || occurrence < r.from + r.times);
    // The loop goes on after a hit, so that later rules count this request too.
    if (inRange && !refused) {
      refused = true;
      *returnCode = r.returnCode;
    }
  }
  return refused;
}

// Names must match exactly, capitals included; anything else has to be a number up to 0xFF.
bool RequestCodeFromName(const std::string& text, int* code) {
  if (text == "*") {
    *code = -1;
    return true;
  }
  for (const RequestName& n : kRequestNames) {
    if (text == n.name) {
      *code = n.code;
      return true;
    }
  }
  uint64_t n = 0;
  if (!ParseNumber(text, 0xFF, &n)) return false;
  *code = static_cast<int>(n);
  return true;
}
