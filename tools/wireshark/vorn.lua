-- VORN raw captures in Wireshark.
--
-- `vorn -p<file>` writes a pcap file of link type 147 (LINKTYPE_USER0). Each
-- record holds the controller number (16 bits, little-endian), the note word
-- (16 bits, little-endian) and one trace entry as the adapter delivered it.
-- A note word other than 0 marks a record of vorn's own, whose entry is a
-- text record saying the same in words: complete tracing or the D-channel
-- events switched off or on, which leaves a gap in the trace (shown as a
-- "GAP" packet with an expert note). This plugin dissects every
-- record into filterable fields with the names VORN prints, hands D-channel
-- frames to Wireshark's LAPD dissector, complete signalling messages to its
-- Q.931 dissector, B-channel data to the data dissector and text records to
-- the text dissector. Multi-part signalling messages are reassembled as VORN
-- reassembles them.
--
-- Install: copy this file into Wireshark's personal Lua plugins folder
-- (Linux: ~/.local/lib/wireshark/plugins, Windows: %APPDATA%\Wireshark\plugins),
-- or load it for one run: tshark -X lua_script:vorn.lua -r trace.pcap
-- Written for the Lua API of Wireshark 4.x.

-- Registered once: when the file is loaded a second time into the same
-- Wireshark (installed as a plugin and named with -X lua_script: too, or
-- found in two plugin folders), the protocol exists already; the first load
-- stays and the second does nothing.
local registered, vorn = pcall(Proto, "vorn", "VORN trace entry")
if not registered then return end

---------------------------------------------------------------------------
-- Name tables, as VORN prints them.

local record_names = {
  [1] = "B-X", [2] = "B-R", [3] = "D-X", [4] = "D-R", [5] = "SIG-EVENT",
  [6] = "LL IND", [7] = "LL REQ", [8] = "DEBUG", [9] = "MDL-ERROR",
  [10] = "UTASK->PC", [11] = "PC->UTASK", [12] = "X-X", [13] = "X-R",
  [14] = "N IND", [15] = "N REQ", [16] = "TASK", [18] = "IO-REQ", [19] = "IO-CON",
  [20] = "L1 STATE", [21] = "SIG", [22] = "EVENT", [23] = "EYE", [24] = "TEXT",
  [25] = "AUDIO", [50] = "REGISTER DUMP", [128] = "CAPI20", [129] = "CAPI20",
  [130] = "CAPI11", [131] = "CAPI11", [201] = "N-RC", [202] = "N-RNR",
  [220] = "QPK REQ", [221] = "QPK RC", [222] = "QPK IND",
}

local layer2_primitives = {
  [1] = "LL_UDATA", [2] = "LL_ESTABLISH", [3] = "LL_RELEASE", [4] = "LL_DATA",
  [5] = "LL_LOCAL", [6] = "LL_REMOTE", [7] = "", [8] = "LL_TEST", [9] = "LL_MDATA",
  [10] = "LL_BUDATA", [11] = "", [12] = "LL_XID", [13] = "LL_XID_R",
}

local layer1_states = {
  [0] = "SYNC_LOST", [1] = "SYNC_GAINED", [2] = "L1_DOWN", [3] = "L1_UP",
  [4] = "ACTIVATION_REQ", [5] = "PS1_DOWN", [6] = "PS1_UP", [7] = "L1_FC1",
  [8] = "L1_FC2", [9] = "L1_FC3", [10] = "L1_FC4",
}

local network_primitives = {
  "N-MDATA", "N-CONNECT", "N-CONNECT ACK", "N-DISC", "N-DISC ACK", "N-RESET",
  "N-RESET ACK", "N-DATA", "N-EDATA", "N-UDATA", "N-BDATA", "N-DATA ACK", "N-EDATA ACK",
}

local entity_ids = {
  [0x00] = "DSIG_ID", [0x20] = "NL_ID", [0x60] = "BLLC_ID", [0x80] = "TASK_ID",
  [0xA0] = "TIMER_ID", [0xC0] = "TEL_ID", [0xE0] = "MAN_ID",
}

local return_codes = {
  [0xFF] = "OK", [0xFE] = "TIMER_INT", [0xFD] = "READY_INT", [0xFC] = "OK_FC", [0xEF] = "ASSIGN_OK",
}

local return_reasons = {
  [1] = "UNKNOWN_COMMAND", [2] = "WRONG_COMMAND", [3] = "WRONG_ID", [4] = "WRONG_CH",
  [5] = "UNKNOWN_IE", [6] = "WRONG_IE", [7] = "OUT_OF_RESOURCES", [16] = "N_FLOW_CONTROL",
}

local signalling_primitives = {
  [3] = "HANGUP", [4] = "SUSPEND", [5] = "RESUME", [6] = "SUSPEND_REJ", [8] = "USER_DATA",
  [9] = "CONGESTION", [11] = "CALL_RES", [12] = "CALL_ALERT", [14] = "REJECT",
  [15] = "RESOURCES", [16] = "TEL_CTRL", [17] = "STATUS_REQ", [18] = "FAC_REG_REQ",
  [19] = "FAC_REG_ACK", [20] = "FAC_REG_REJ", [21] = "CALL_COMPLETE", [25] = "FACILITY_REQ",
  [26] = "FACILITY_IND", [29] = "SIG_CTRL", [30] = "DSP_CTRL", [31] = "LAW_REQ",
  [41] = "S_SERVICE", [42] = "S_SERVICE_REJ", [43] = "S_SUPPORTED", [44] = "STATUS_ENQ",
  [48] = "SSEXT_REQ", [49] = "SSEXT_IND", [65] = "VSWITCH_REQ", [66] = "VSWITCH_IND",
  [67] = "MWI_POLL", [68] = "CALL_PEND_NOTIFY", [254] = "UREMOVE", [255] = "REMOVE",
}
local signalling_requests = { [1] = "CALL_REQ", [2] = "LISTEN_REQ", [10] = "INDICATE_REQ", [13] = "INFO_REQ" }
local signalling_indications = { [1] = "CALL_CON", [2] = "CALL_IND", [10] = "INDICATE_IND", [13] = "INFO_IND" }

local management_requests = {
  [1] = "ASSIGN", [2] = "MAN_READ", [3] = "MAN_WRITE", [4] = "MAN_EXECUTE", [5] = "MAN_EVENT_ON",
  [6] = "MAN_EVENT_OFF", [7] = "MAN_LOCK", [8] = "MAN_UNLOCK", [254] = "UREMOVE", [255] = "REMOVE",
}
local management_indications = {
  [1] = "MAN_MDATA", [2] = "MAN_INFO_IND", [3] = "MAN_EVENT_IND", [4] = "MAN_TRACE_IND", [9] = "MAN_COMBI_IND",
}

local capi20_commands = {
  [0x01] = "ALERT", [0x02] = "CONNECT", [0x03] = "CONNECT_ACTIVE", [0x04] = "DISCONNECT",
  [0x05] = "LISTEN", [0x08] = "INFO", [0x41] = "SELECT_B", [0x80] = "FACILITY",
  [0x82] = "CONNECT_B3", [0x83] = "CONNECT_B3_ACTIVE", [0x84] = "DISCONNECT_B3",
  [0x86] = "DATA_B3", [0x87] = "RESET_B3", [0x88] = "CONNECT_B3_T90_ACTIVE", [0xD4] = "PORTABILITY",
}
local capi20_subcommands = { [0x80] = "REQ", [0x81] = "CON", [0x82] = "IND", [0x83] = "RES" }
local capi11_commands = {
  [0x01] = "RESET_B3", [0x02] = "CONNECT", [0x03] = "CONNECT_ACTIVE", [0x04] = "DISCONNECT",
  [0x05] = "LISTEN", [0x06] = "GET_PARMS", [0x07] = "INFO", [0x08] = "DATA", [0x09] = "CONNECT_INFO",
  [0x40] = "SELECT_B2", [0x80] = "SELECT_B3", [0x81] = "LISTEN_B3", [0x82] = "CONNECT_B3",
  [0x83] = "CONNECT_B3_ACTIVE", [0x84] = "DISCONNECT_B3", [0x85] = "GET_B3_PARMS",
  [0x86] = "DATA_B3", [0x87] = "HANDSET",
}
local capi11_subcommands = { [0x00] = "REQ", [0x01] = "CON", [0x02] = "IND", [0x03] = "RES" }

local call_states = {
  [0] = "Null state", "Call initiated", "Overlap sending", "Outgoing call proceeding",
  "Call delivered", "", "Call present", "Call received", "Connect request",
  "Incoming call proceeding", "Active", "Disconnect request", "Disconnect indication", "", "",
  "Suspend request", "", "Resume request", "", "Release request", "", "", "", "", "",
  "Overlap receiving",
}
local state_timers = {
  [0] = "", "T303", "", "", "", "", "", "", "T313", "", "T309", "T305", "", "", "", "T319",
  "", "T318", "", "T308", "", "", "", "", "", "T302",
}
local spid_outcomes = {
  "EVENT: SPID rejected", "EVENT: SPID accepted", "EVENT: Timeout, resend SPID",
  "EVENT: Layer-2 failed, resend SPID", "EVENT: Call attempt on inactive SPID",
}
local link_causes = {
  [8] = ", Layer-1 error (cable or NT)", [9] = ", Layer-2 error", [10] = ", TEI error",
}
local exception_texts = {
  [0] = "interrupt", "TLB mod  /IBOUND", "TLB load /DBOUND", "TLB store", "Address error load",
  "Address error store", "Instruction load bus error", "Data load/store bus error", "Syscall",
  "Breakpoint", "Reverd instruction", "Coprocessor unusable", "Overflow", [23] = "WATCH",
}

-- The kinds of an assembled signalling message.
local signalling_kinds = { [0] = "SIG-x", [16] = "SIG-R", [19] = "SIG-R", [32] = "SIG-X" }

-- Note words: the switch in the low byte, 0x0100 when it was turned on.
local note_switches = { [1] = "complete tracing", [2] = "D-channel events" }

local entity_classes = { [0x00] = "signalling", [0x20] = "network layer", [0xE0] = "management" }

---------------------------------------------------------------------------
-- Fields.

local f = {
  controller = ProtoField.uint16("vorn.controller", "Controller", base.DEC),
  note = ProtoField.uint16("vorn.note", "Note", base.HEX, nil, nil, "0: an entry of the adapter; else vorn's own note"),
  reserved = ProtoField.uint16("vorn.reserved", "Reserved", base.HEX),  -- the note word's older name
  gap = ProtoField.string("vorn.gap", "Trace gap", base.ASCII, "the trace switch turned; calls open across the gap are seen in part"),
  timestamp = ProtoField.uint32("vorn.timestamp", "Time stamp", base.DEC, nil, nil, "milliseconds"),
  time = ProtoField.string("vorn.time", "Time", base.ASCII, "hours:seconds:milliseconds, as in the trace line"),
  entry_length = ProtoField.uint16("vorn.entry_length", "Entry length", base.DEC),
  record_type = ProtoField.uint8("vorn.record_type", "Record type", base.DEC, record_names),
  qualifier = ProtoField.uint8("vorn.qualifier", "Qualifier", base.HEX),
  qualifier_meaning = ProtoField.string("vorn.qualifier_meaning", "Qualifier meaning"),
  channel = ProtoField.uint8("vorn.channel", "Channel", base.DEC),
  channel_name = ProtoField.string("vorn.channel_name", "Channel name"),
  direction = ProtoField.string("vorn.direction", "Direction", base.ASCII, "X: sent by the adapter, R: received"),
  count = ProtoField.uint16("vorn.count", "Byte count", base.DEC),
  code = ProtoField.uint16("vorn.code", "Code", base.HEX),
  task = ProtoField.uint16("vorn.task", "Task", base.DEC),
  l2_primitive = ProtoField.uint16("vorn.l2_primitive", "Layer-2 primitive", base.DEC, layer2_primitives),
  l1_state = ProtoField.uint16("vorn.l1_state", "Layer-1 state", base.DEC, layer1_states),
  text = ProtoField.string("vorn.text", "Text"),
  data = ProtoField.bytes("vorn.data", "Data"),
  line = ProtoField.string("vorn.line", "VORN", base.ASCII, "the record as VORN prints it"),
  part_kind = ProtoField.uint16("vorn.part.kind", "Part kind", base.HEX),
  part_state = ProtoField.string("vorn.part.state", "Assembly"),
  assembled_in = ProtoField.framenum("vorn.part.assembled_in", "Assembled in"),
  part_frame = ProtoField.framenum("vorn.part.frame", "Part in"),
  assembled_length = ProtoField.uint16("vorn.assembled_length", "Assembled length", base.DEC),
  signalling_kind = ProtoField.uint16("vorn.signalling_kind", "Signalling kind", base.DEC, signalling_kinds),
  bracket = ProtoField.uint8("vorn.bracket", "Bracket number", base.HEX),
  nl_code = ProtoField.uint8("vorn.nl.code", "Code", base.HEX),
  entity_id = ProtoField.uint8("vorn.id", "Id", base.HEX, entity_ids),
  entity_channel = ProtoField.uint8("vorn.ch", "Ch", base.HEX),
  qpk_a = ProtoField.uint8("vorn.qpk.a", "A", base.HEX),
  entity_class = ProtoField.uint8("vorn.qpk.class", "Entity class", base.HEX, entity_classes),
  capi_length = ProtoField.uint16("vorn.capi.length", "Total length", base.DEC),
  capi_application = ProtoField.uint16("vorn.capi.application", "Application", base.HEX),
  capi_command = ProtoField.uint8("vorn.capi.command", "Command", base.HEX),
  capi_subcommand = ProtoField.uint8("vorn.capi.subcommand", "Subcommand", base.HEX),
  capi_number = ProtoField.uint16("vorn.capi.number", "Message number", base.HEX),
  capi_address = ProtoField.uint32("vorn.capi.address", "Address", base.HEX),
  capi_parameters = ProtoField.bytes("vorn.capi.parameters", "Parameters"),
  register = ProtoField.uint32("vorn.register", "Register word", base.HEX),
  frame_role = ProtoField.string("vorn.frame_role", "Frame role", base.ASCII,
                                 "command or response, from the C/R bit and the direction (the adapter is the user side)"),
}
local field_list = {}
for _, field in pairs(f) do field_list[#field_list + 1] = field end
vorn.fields = field_list

vorn.prefs.b_length = Pref.uint("B-channel trace length", 30,
  "Bytes of B-channel and D-channel data shown in the VORN line, as vorn -l sets it")

local lapd = Dissector.get("lapd")
local q931 = Dissector.get("q931")
local data_dissector = Dissector.get("data")
local text_dissector = Dissector.get("data-text-lines")

---------------------------------------------------------------------------
-- Text helpers in the forms of VORN's trace lines.

local function hex_bytes(tvb_range_or_nil, count)
  -- " %02X" for each of the first `count` bytes of the range.
  if not tvb_range_or_nil or count <= 0 then return "" end
  local bytes = tvb_range_or_nil:bytes()
  local parts = {}
  for i = 0, count - 1 do parts[#parts + 1] = string.format(" %02X", bytes:get_index(i)) end
  return table.concat(parts)
end

local function time_text(t)
  return string.format("%u:%04u:%03u", math.floor(t / 3600000), math.floor(t / 1000) % 3600, t % 1000)
end

-- Channel-number rule: bit 7 set gives the one's complement with a minus sign.
local function channel_of(qualifier)
  if qualifier >= 0x80 then return 255 - qualifier, "-" .. (255 - qualifier) end
  return qualifier, tostring(qualifier)
end

local function network_name(code)
  local index = (code - 1) % 256 % 16
  return network_primitives[index + 1]
end

local function return_code_text(rc)
  if return_codes[rc] then return return_codes[rc] end
  if rc >= 0x20 and rc ~= 0xE0 then return string.format("%02x", rc) end
  local text = rc == 0xE0 and "ASSIGN_RC" or ""
  return text .. " | " .. (return_reasons[rc % 32] or string.format("%02x", rc))
end

local function primitive_text(prefix, code, specific, shared)
  local name = specific[code] or (shared and shared[code])
  return prefix .. (name or string.format("UNKNOWN(%02x)", code))
end

local function entity_text(id) return entity_ids[id] or string.format("%02x", id) end

local function network_request_name(code)
  if code == 0xFF then return "N-REMOVE" end
  if code == 0x0F then return "N-XON" end
  if code == 0xFE then return "N-UREMOVE" end
  return network_name(code)
end

---------------------------------------------------------------------------
-- The entry: all offsets below are from the start of the trace entry, which
-- begins after the 4-byte record header.

local kEntry = 4

local Entry = {}
Entry.__index = Entry

local function new_entry(tvb)
  local e = setmetatable({}, Entry)
  e.tvb = tvb
  e.size = tvb:len() - kEntry
  return e
end

function Entry:has(offset, width) return offset >= 0 and offset + width <= self.size end
function Entry:range(offset, width) return self.tvb(kEntry + offset, width) end
function Entry:u8(offset) return self:has(offset, 1) and self:range(offset, 1):uint() or 0 end
function Entry:u16(offset) return self:has(offset, 2) and self:range(offset, 2):le_uint() or 0 end
function Entry:u32(offset) return self:has(offset, 4) and self:range(offset, 4):le_uint() or 0 end
-- Fields of the entry: added only where the entry holds them.
function Entry:add(t, field, offset, width, value)
  if not self:has(offset, width) then return nil end
  if value ~= nil then return t:add(field, self:range(offset, width), value) end
  return t:add(field, self:range(offset, width))
end
function Entry:add_le(t, field, offset, width)
  if not self:has(offset, width) then return nil end
  return t:add_le(field, self:range(offset, width))
end
-- The bytes present of `count` from offset: the range (nil when none) and how many.
function Entry:run(offset, count)
  local present = math.max(0, math.min(count, self.size - offset))
  if present == 0 then return nil, 0 end
  return self:range(offset, present), present
end
-- A zero-terminated text from offset; without its 0 it ends with the entry.
function Entry:text(offset, limit)
  local available = math.min(self.size - offset, limit or self.size)
  if available <= 0 then return nil, "" end
  local r = self:range(offset, available)
  local s = r:raw()
  local zero = s:find("\0", 1, true)
  if zero then s = s:sub(1, zero - 1) end
  if #s == 0 then return nil, "" end
  return self:range(offset, #s), s
end

local function capped_run(e, offset, n)
  local cap = vorn.prefs.b_length
  local r, present = e:run(offset, n)
  local shown = math.min(n, cap, present)
  return hex_bytes(r, shown) .. (shown < n and " cont" or "")
end

local function b_channel_dump(e, offset, n)
  if n == 0 then return "" end
  local cap = vorn.prefs.b_length
  local r, present = e:run(offset, n)
  local text, shown = "", 0
  if cap <= 30 then
    shown = math.min(n, cap > 0 and cap or 1, present)
    text = hex_bytes(r, shown)
  else
    local group_end = 0
    local parts = {}
    local bytes = r and r:bytes()
    while shown < n and shown < cap and shown < present do
      parts[#parts + 1] = string.format("\n  (%04d) - ", shown)
      group_end = (n - group_end > 20) and group_end + 20 or n
      group_end = math.min(group_end, cap, present)
      while shown < group_end do
        parts[#parts + 1] = string.format(" %02X", bytes:get_index(shown))
        shown = shown + 1
      end
    end
    text = table.concat(parts)
  end
  return text .. (shown < n and " cont" or "")
end

-- Sample digits: byte index + 1 first; "??" for a byte beyond the count or the entry.
local reversed_digits = "084C2A6E195D3B7F"
local function sample_text(e, offset, n, index, reversed)
  local function digits(i)
    if i >= n or not e:has(offset + i, 1) then return "??" end
    local b = e:u8(offset + i)
    if not reversed then return string.format("%02X", b) end
    local lo, hi = b % 16, math.floor(b / 16)
    return reversed_digits:sub(lo + 1, lo + 1) .. reversed_digits:sub(hi + 1, hi + 1)
  end
  return " " .. digits(index + 1) .. digits(index)
end

---------------------------------------------------------------------------
-- Reassembly of signalling and event parts (types 21 and 22), as VORN does
-- it: a continuation belongs only to the assembly it follows, a part that
-- opens a new sequence drops what was waiting, a part of kind 0 waits for
-- more. Parts of all controllers feed the one assembly. The result of each
-- part is kept by frame number, so that a later dissection of the same frame
-- (a click in the packet list) shows what the first pass in order found.

local kAssemblyCapacity = 1004
local assembly = {}
local part_results = {}

local function reset_assembly()
  assembly.previous = 0
  assembly.bytes = ByteArray.new()
  assembly.lost = false
  assembly.frames = {}
end

function vorn.init()
  reset_assembly()
  part_results = {}
end
reset_assembly()

local function assemble_part(e, frame)
  local a = assembly
  local code_word = e:u16(6)
  local kind = e:u16(8)
  local count = e:u16(10)
  local restart = function()
    a.bytes = ByteArray.new()
    a.lost = false
    a.frames = {}
  end
  if code_word % 512 >= 256 then
    if code_word ~= a.previous + (a.previous % 512 >= 256 and 0 or 256) then
      a.previous = code_word % 256
      restart()
      return { state = "dropped" }
    end
  elseif code_word >= 0x200 then
    restart()
  end
  local r, present = e:run(12, count)
  if present < count then a.lost = true end
  local room = kAssemblyCapacity - a.bytes:len()
  local kept = math.min(present, room)
  if kept < present then a.lost = true end
  if kept > 0 then a.bytes:append(r:bytes():subset(0, kept)) end
  a.frames[#a.frames + 1] = frame
  if kind == 0 then
    a.previous = code_word
    return { state = "more", frames = { table.unpack(a.frames) } }
  end
  local result = { state = "complete", kind = kind, bytes = a.bytes:raw(), lost = a.lost,
                   frames = { table.unpack(a.frames) } }
  for _, earlier in ipairs(a.frames) do
    if part_results[earlier] then part_results[earlier].assembled_in = frame end
  end
  a.previous = code_word
  restart()
  return result
end

---------------------------------------------------------------------------
-- Record decoders: each adds its fields to the tree and returns VORN's text
-- of the record (its first line where VORN prints several) and, optionally,
-- a function that hands the payload on to another dissector.

local decoders = {}

local function frame_record(tag)
  return function(e, t)
    local n = e:u16(8)
    e:add_le(t, f.count, 8, 2)
    local r, present = e:run(10, n)
    if r then t:add(f.data, r) end
    local line = string.format("%s(%03d)", tag, n) .. capped_run(e, 10, n)
    return line, r
  end
end

-- The C/R bit read with the direction: the user side sends commands with
-- C/R 0, the network with C/R 1 (Q.921); the adapter is the user side.
local function frame_role(e, t, sent)
  if not e:has(10, 1) then return end
  local cr = math.floor(e:u8(10) / 2) % 2
  local command = (sent and cr == 0) or (not sent and cr == 1)
  e:add(t, f.frame_role, 10, 1, command and "command" or "response")
end

local function d_channel(tag)
  local record = frame_record(tag)
  return function(e, t)
    local line, r = record(e, t)
    frame_role(e, t, tag == "D-X")
    -- Address and control field at least; anything shorter stays data.
    if r and r:len() >= 3 then return line, function() return lapd, r end end
    return line
  end
end
decoders[3] = d_channel("D-X")
decoders[4] = d_channel("D-R")
local function x_interface(tag)
  local record = frame_record(tag)
  return function(e, t) return (record(e, t)) end
end
decoders[12] = x_interface("X-X")
decoders[13] = x_interface("X-R")

local function b_channel(direction)
  return function(e, t)
    local q = e:u8(7)
    local number, name = channel_of(q)
    e:add(t, f.channel, 7, 1, number)
    e:add(t, f.channel_name, 7, 1, "B" .. name)
    local n = e:u16(8)
    e:add_le(t, f.count, 8, 2)
    local r = e:run(10, n)
    local line = string.format("B%s-%s(%03d)", name, direction, n) .. b_channel_dump(e, 10, n)
    return line, r and function() return data_dissector, r end
  end
end
decoders[1] = b_channel("X")
decoders[2] = b_channel("R")

decoders[5] = function(e, t)
  local n = e:u16(10)
  e:add_le(t, f.code, 8, 2)
  e:add_le(t, f.count, 10, 2)
  local r = e:run(12, n)
  if r then t:add(f.data, r) end
  return string.format("SIG-EVENT(%03d)%04X -", n, e:u16(8)) .. capped_run(e, 12, n)
end

local function layer2(direction)
  return function(e, t)
    local code = e:u16(8)
    e:add_le(t, f.l2_primitive, 8, 2)
    local name = layer2_primitives[code]
    if name then return name .. " " .. direction end
    return "UNKNOWN LL " .. direction
  end
end
decoders[6] = layer2("IND")
decoders[7] = layer2("REQ")

decoders[8] = function(e, t)
  local n = e:u16(10)
  e:add_le(t, f.code, 8, 2)
  e:add_le(t, f.count, 10, 2)
  local r = e:run(12, n)
  if r then t:add(f.data, r) end
  return string.format("DEBUG%04X -", e:u16(8)) .. capped_run(e, 12, n)
end

decoders[9] = function(e, t)
  local r, s = e:text(8, 2)
  if r then t:add(f.text, r, s) end
  return "MDL-ERROR(" .. s .. ")"
end

local function word_record(tag, upper)
  return function(e, t)
    e:add_le(t, f.code, 8, 2)
    if upper then return string.format("%s(%02X)", tag, e:u16(8)) end
    return string.format("%s %02x", tag, e:u16(8))
  end
end
decoders[10] = word_record("UTASK->PC", true)
decoders[11] = word_record("PC->UTASK", true)
decoders[18] = word_record("IO-REQ", false)
decoders[19] = word_record("IO-CON", false)

decoders[16] = function(e, t)
  e:add_le(t, f.task, 8, 2)
  local r, s = e:text(12)
  if r then t:add(f.text, r, s) end
  return string.format("TASK %02d: %s", e:u16(8), s), r and function() return text_dissector, r end
end

decoders[24] = function(e, t)
  local r, s = e:text(8)
  if r then t:add(f.text, r, s) end
  return s, r and function() return text_dissector, r end
end

decoders[20] = function(e, t)
  local state = e:u16(8)
  e:add_le(t, f.l1_state, 8, 2)
  return layer1_states[state] or string.format("UNKNOWN L1 STATE (0x%04x)", state)
end

local function samples(kind)
  return function(e, t)
    local number, name = channel_of(e:u8(7))
    e:add(t, f.channel, 7, 1, number)
    e:add(t, f.channel_name, 7, 1, "B" .. name)
    local n = e:u16(8)
    e:add_le(t, f.count, 8, 2)
    local r, present = e:run(10, n)
    if r then t:add(f.data, r) end
    local parts = {}
    if kind == "eye" then
      parts[1] = string.format("[*,%s] EYE", name)
      for i = 0, present - 1, 2 do parts[#parts + 1] = sample_text(e, 10, n, i, false) end
    else
      -- The first of the audio lines: the header; the samples follow on lines of their own.
      parts[1] = string.format("Audio%s (%03d)", name, n)
      return parts[1]
    end
    if present < n then parts[#parts + 1] = " cont" end
    return table.concat(parts)
  end
end
decoders[23] = samples("eye")
decoders[25] = samples("audio")

decoders[50] = function(e, t)
  for i = 0, 19 do
    e:add_le(t, f.register, 8 + 4 * i, 4)
  end
  if e:u8(7) == 0 then return "Register Dump part #1 received." end
  return "Register Dump part #2 received, printing now:"
end

-- Network-layer records.
local function network_fields(e, t)
  e:add(t, f.nl_code, 8, 1)
  e:add(t, f.entity_channel, 9, 1)
  e:add(t, f.entity_id, 10, 1)
  e:add(t, f.bracket, 11, 1)
  return e:u8(8), e:u8(9), e:u8(10), e:u8(11)
end

local function network_primitive(bracket, name, direction, code, id, ch)
  if name then return string.format("[%02x] %s %s Id:%02x, Ch:%02x", bracket, name, direction, id, ch) end
  return string.format("[%02x] N-UNKNOWN NS %s(%02x) Id:%02x, Ch:%02x", bracket, direction, code, id, ch)
end

decoders[14] = function(e, t)
  local code, ch, id, bracket = network_fields(e, t)
  return network_primitive(bracket, code == 0x0F and "N-CDATA" or network_name(code), "IND", code, id, ch)
end

decoders[15] = function(e, t)
  local code, ch, id, bracket = network_fields(e, t)
  if id == 0x20 then return string.format("[%02x] N-ASSIGN REQ Id:NL_ID, Ch:%02x", bracket, ch) end
  return network_primitive(bracket, network_request_name(code), "REQ", code, id, ch)
end

decoders[201] = function(e, t)
  local code, ch, id, bracket = network_fields(e, t)
  local idText = id == 0x3F and "NL_ID+GL_ERR_ID" or string.format("%02x", id)
  return string.format("[%02x] N-RC=%s Id:%s, Ch:%02x", bracket, return_code_text(code), idText, ch)
end

decoders[202] = function(e, t)
  local _, ch, id, bracket = network_fields(e, t)
  return string.format("[%02x] N-RNR Id:%02x, Ch:%02x", bracket, id, ch)
end

-- QPK records.
local function qpk_fields(e, t)
  e:add(t, f.qpk_a, 8, 1)
  e:add(t, f.bracket, 9, 1)
  e:add(t, f.entity_id, 10, 1)
  e:add(t, f.entity_channel, 11, 1)
  e:add(t, f.nl_code, 12, 1)
  e:add(t, f.entity_class, 13, 1)
  return { a = e:u8(8), bracket = e:u8(9), id = e:u8(10), ch = e:u8(11), code = e:u8(12),
           class = e:u8(13), kind = e:u8(14), completion = e:u8(15) }
end

local function qpk_primitive(q, request)
  if q.class == 0x00 then
    if request and q.id == 0 then return "S-ASSIGN" end
    return primitive_text("S-", q.code, request and signalling_requests or signalling_indications,
                          signalling_primitives)
  elseif q.class == 0x20 then
    local name
    if request then
      name = (q.code == 1 and q.id == 0x20) and "N-ASSIGN" or network_request_name(q.code)
    else
      name = q.code == 0x0F and "N-CDATA" or network_name(q.code)
    end
    return name or string.format("N-UNKNOWN NS(%02x)", q.code)
  elseif q.class == 0xE0 then
    return primitive_text("M-", q.code, request and management_requests or management_indications)
  end
  return string.format("?-(%02x)", q.code)
end

decoders[220] = function(e, t)
  local q = qpk_fields(e, t)
  return string.format("QPK[%02x] %s REQ Id:%s, Ch:%02x, A(%02x)", q.bracket, qpk_primitive(q, true),
                       entity_text(q.id), q.ch, q.a)
end

decoders[221] = function(e, t)
  local q = qpk_fields(e, t)
  local prefix = ({ [0x00] = "S-", [0x20] = "N-", [0xE0] = "MAN-" })[q.class] or ""
  local rc = q.code == 0xFD and "READY_INT" or return_code_text(q.code)
  local id = ({ [0x3F] = "NL_ID+GL_ERR_ID", [0x1F] = "DSIG_ID+GL_ERR_ID", [0xFF] = "MAN_ID+GL_ERR_ID" })[q.id]
             or string.format("%02x", q.id)
  local delivery = ({ [0] = " DELIVERY", " CALLBACK", " ASSIGN" })[q.kind] or ""
  return string.format("QPK[%02x] %sRC=%s Id:%s, Ch:%02x%s A(%02x)", q.bracket, prefix, rc, id, q.ch, delivery, q.a)
end

decoders[222] = function(e, t)
  local q = qpk_fields(e, t)
  local completion = ({ [0] = "DELIVERY", [2] = "RNum=0", [3] = "COMPLETE" })[q.completion]
                     or (q.completion == 1 and ("RNR=" .. q.kind)) or ""
  return string.format("QPK[%02x] %s IND Id:%s, Ch:%02x %s A(%02x)", q.bracket, qpk_primitive(q, false),
                       entity_text(q.id), q.ch, completion, q.a)
end

-- CAPI messages: the message starts at offset 8.
local function capi(version)
  local capi20 = version == 20
  return function(e, t)
    local length = e:u16(8)
    e:add_le(t, f.capi_length, 8, 2)
    e:add_le(t, f.capi_application, 10, 2)
    e:add(t, f.capi_command, 12, 1)
    e:add(t, f.capi_subcommand, 13, 1)
    e:add_le(t, f.capi_number, 14, 2)
    if capi20 then e:add_le(t, f.capi_address, 16, 4) end
    local put = e:u16(6) == (capi20 and 0x0080 or 0x0082)
    e:add(t, f.direction, 7, 1, put and "PUT" or "GET")
    local parts = { string.format("CAPI%d_%s(%03d) APPL %04x %04x:", version, put and "PUT" or "GET", length,
                                  e:u16(10), e:u16(14)) }
    if capi20 then parts[#parts + 1] = string.format("%08x ", e:u32(16)) end
    local command, subcommand = e:u8(12), e:u8(13)
    local commands = capi20 and capi20_commands or capi11_commands
    local subcommands = capi20 and capi20_subcommands or capi11_subcommands
    parts[#parts + 1] = commands[command] and (commands[command] .. " ") or string.format("CMD(%x) ", command)
    parts[#parts + 1] = subcommands[subcommand] or string.format("SUB(%x)", subcommand)
    local first = capi20 and 12 or 8
    if length > first then
      local r = e:run(8 + first, length - first)
      if r then t:add(f.capi_parameters, r) end
    end
    return table.concat(parts)
  end
end
decoders[128] = capi(20)
decoders[129] = decoders[128]
decoders[130] = capi(11)
decoders[131] = decoders[130]

-- Signalling and event parts.
local function all_bytes_text(raw)
  local parts = {}
  for i = 1, #raw do parts[i] = string.format(" %02X", raw:byte(i)) end
  return table.concat(parts)
end

local function le16(raw, index)
  return (raw:byte(index + 1) or 0) + 256 * (raw:byte(index + 2) or 0)
end

local function assembled_line(record_type, result)
  local raw, kind = result.bytes, result.kind
  local cont = result.lost and " cont" or ""
  if record_type == 21 then
    if kind % 256 ~= 1 then return string.format("MSG%04X -", kind) .. all_bytes_text(raw) .. cont end
    local k = le16(raw, 0)
    local header = signalling_kinds[k]
    local text
    if header then
      text = header .. (#raw >= 4 and string.format("(%03d)", #raw - 4) or string.format("(-0%d)", 4 - #raw))
    else
      text = string.format("SIG-EVENT %04X", k)
    end
    if #raw > 4 then text = text .. all_bytes_text(raw:sub(5)) end
    return text .. cont
  end
  local low, state = kind % 256, math.floor(kind / 256)
  if low == 1 then
    local name = call_states[state] or string.format("UNKNOWN(%02x)", state)
    return "EVENT: Call failed in State '" .. name .. "'"
  elseif low == 2 then
    local c = raw:byte(1) or 0
    return (spid_outcomes[state] or "") .. " '" .. raw:sub(2, 1 + c) .. "'"
  end
  return string.format("EVENT%04X -", kind) .. all_bytes_text(raw) .. cont
end

-- The second line of a call-failed event that carries no message.
local function event_detail(result)
  local raw, state = result.bytes, math.floor(result.kind / 256)
  local k = le16(raw, 0)
  if k == 0xFF00 then return "Signaling Timeout " .. (state_timers[state] or string.format("UNKNOWN(%02x)", state)) end
  if k == 0xFFFF then return "Link disconnected" .. (link_causes[raw:byte(5) or 0] or "") end
  return nil
end

local function assembly_part(e, t, pinfo, record_type)
  e:add_le(t, f.part_kind, 8, 2)
  e:add_le(t, f.count, 10, 2)
  local r = e:run(12, e:u16(10))
  if r then t:add(f.data, r) end
  local result = part_results[pinfo.number]
  if not result then
    if pinfo.visited then return "" end
    result = assemble_part(e, pinfo.number)
    part_results[pinfo.number] = result
  end
  if result.state == "dropped" then
    t:add(f.part_state, "continuation that follows no assembly: dropped")
    return "MORE"
  end
  if result.state == "more" then
    t:add(f.part_state, "more parts follow")
    if result.assembled_in then t:add(f.assembled_in, result.assembled_in) end
    return "MORE"
  end
  t:add(f.part_state, "complete")
  for _, frame in ipairs(result.frames) do
    if frame ~= pinfo.number then t:add(f.part_frame, frame) end
  end
  local bytes = ByteArray.new(result.bytes, true)
  t:add(f.assembled_length, #result.bytes)
  local line = assembled_line(record_type, result)
  local k = le16(result.bytes, 0)
  local low = result.kind % 256
  local message = low == 1 and #result.bytes > 4 and
                  ((record_type == 21 and signalling_kinds[k]) or (record_type == 22 and (k == 0 or k == 16 or k == 32)))
  if record_type == 21 and low == 1 then t:add(f.signalling_kind, k) end
  if record_type == 22 and low == 1 then
    local detail = event_detail(result)
    if detail then t:add(f.text, detail) end
  end
  if not message then return line end
  local direction = (k == 32 and "X") or ((k == 16 or k == 19) and "R") or "x"
  if record_type == 21 then t:add(f.direction, direction) end
  local handoff = function()
    local assembled = bytes:tvb(#result.frames > 1 and "Assembled signalling message" or "Signalling message")
    return q931, assembled(4), direction
  end
  return line, handoff
end

decoders[21] = function(e, t, pinfo) return assembly_part(e, t, pinfo, 21) end
decoders[22] = function(e, t, pinfo) return assembly_part(e, t, pinfo, 22) end

---------------------------------------------------------------------------
-- Qualifier meanings.

local function qualifier_meaning(record_type, q)
  if record_type == 1 or record_type == 2 or record_type == 23 or record_type == 25 then
    local _, name = channel_of(q)
    return "channel B" .. name
  elseif record_type == 21 or record_type == 22 then
    if q % 2 == 1 then return "continuation" end
    return q >= 2 and "first part of a new assembly" or "part"
  elseif record_type == 50 then
    return q == 0 and "first half" or "second half"
  elseif record_type == 128 or record_type == 130 then
    return q == 0 and "PUT" or "GET"
  elseif record_type == 129 or record_type == 131 then
    return "GET"
  end
  return nil
end

local direction_of_type = { [1] = "X", [2] = "R", [3] = "X", [4] = "R", [12] = "X", [13] = "R" }

-- Wireshark's packet direction for what the adapter sent or received.
local P2P_DIR_SENT, P2P_DIR_RECV = 0, 1

---------------------------------------------------------------------------

function vorn.dissector(tvb, pinfo, tree)
  if tvb:len() < kEntry then return 0 end
  pinfo.cols.protocol = "VORN"
  local e = new_entry(tvb)
  local t = tree:add(vorn, tvb())
  t:add_le(f.controller, tvb(0, 2))
  local note = tvb(2, 2):le_uint()
  local note_item = t:add_le(f.note, tvb(2, 2))
  t:add_le(f.reserved, tvb(2, 2)):set_hidden()
  local gap = note_switches[note % 256]
  if gap then
    gap = gap .. (note >= 0x100 and " switched on" or " switched off")
    note_item:append_text(" (" .. gap .. ")")
    t:add(f.gap, tvb(2, 2), gap)
    t:add_expert_info(PI_SEQUENCE, PI_NOTE, "Trace gap: " .. gap .. "; calls open across it are seen in part")
  end
  if e.size < 8 then
    t:add_expert_info(PI_MALFORMED, PI_ERROR, "Trace entry shorter than its header")
    pinfo.cols.info = "entry shorter than its header"
    return tvb:len()
  end
  local stamp = e:u32(0)
  e:add_le(t, f.timestamp, 0, 4):append_text(" (" .. time_text(stamp) .. ")")
  e:add(t, f.time, 0, 4, time_text(stamp)):set_hidden()
  e:add_le(t, f.entry_length, 4, 2)
  local record_type = e:u8(6)
  local q = e:u8(7)
  e:add(t, f.record_type, 6, 1)
  local qi = e:add(t, f.qualifier, 7, 1)
  local meaning = qualifier_meaning(record_type, q)
  if meaning then
    qi:append_text(" (" .. meaning .. ")")
    e:add(t, f.qualifier_meaning, 7, 1, meaning):set_hidden()
  end
  local fixed_direction = direction_of_type[record_type]
  if fixed_direction then e:add(t, f.direction, 6, 1, fixed_direction) end

  local name = gap and "GAP" or record_names[record_type] or string.format("TYPE %d", record_type)
  local decoder = decoders[record_type]
  local line, handoff = "", nil
  if decoder then line, handoff = decoder(e, t, pinfo) end
  t:add(f.line, line)
  t:append_text(", Ctrl " .. e.tvb(0, 2):le_uint() .. ", " .. name)

  local summary = line
  if handoff then
    local dissector, range, direction = handoff()
    direction = direction or fixed_direction
    if direction == "X" then pinfo.p2p_dir = P2P_DIR_SENT elseif direction == "R" then pinfo.p2p_dir = P2P_DIR_RECV end
    local payload = range:tvb()
    -- A sub-dissector's exception shows in its own tree; the record stays dissected.
    local ok = pcall(function() dissector:call(payload, pinfo, tree) end)
    if dissector == lapd or dissector == q931 then
      local info = tostring(pinfo.cols.info)
      if ok and info ~= "" and info ~= "(nil)" then
        -- An event keeps its own words before the message's summary.
        summary = record_type == 22 and (line .. " | " .. info) or info
      end
      -- LAPD cannot be told the direction from here; the columns say it.
      if direction == "X" then
        pinfo.cols.src = "User"
        pinfo.cols.dst = "Network"
      elseif direction == "R" then
        pinfo.cols.src = "Network"
        pinfo.cols.dst = "User"
      end
    end
  end
  pinfo.cols.info:clear_fence()
  pinfo.cols.info = name .. ": " .. summary
  return tvb:len()
end

-- Link type 147 is Wireshark's encapsulation USER0 (the table is wtap_encaps
-- from Wireshark 4.2 on, wtap before).
local encapsulations = wtap_encaps or wtap
DissectorTable.get("wtap_encap"):add(encapsulations.USER0, vorn)
