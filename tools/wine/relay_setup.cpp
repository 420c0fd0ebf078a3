// vorn-wine-setup.exe PORT: run inside the harness's Wine prefix before
// vorn.exe. Installs the stand-in driver's service (idirelay, a kernel driver
// at \SystemRoot\system32\drivers\idirelay.sys, started on demand) when it is
// missing, stores PORT as the DWORD value "Port" of the service's key (the
// driver reads it at every open of the device), starts the service and waits
// until it runs. Exit code 0 once the device is there, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr const char* kService = "idirelay";
constexpr const char* kImagePath = "\\SystemRoot\\system32\\drivers\\idirelay.sys";

int Fail(const char* what) {
  fprintf(stderr, "vorn-wine-setup: %s failed (error %lu)\n", what, GetLastError());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  unsigned long port = argc == 2 ? strtoul(argv[1], &end, 10) : 0;
  if (argc != 2 || *end || port == 0 || port > 65535) {
    fputs("usage: vorn-wine-setup PORT\n", stderr);
    return 2;
  }
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) return Fail("OpenSCManager");
  SC_HANDLE service = OpenServiceA(manager, kService, SERVICE_ALL_ACCESS);
  if (!service)
    service = CreateServiceA(manager, kService, kService, SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                             SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, kImagePath, nullptr, nullptr, nullptr,
                             nullptr, nullptr);
  if (!service) return Fail("CreateService");

  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\idirelay", 0, KEY_SET_VALUE, &key))
    return Fail("RegOpenKeyEx");
  DWORD value = port;
  LONG stored = RegSetValueExA(key, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  if (stored != ERROR_SUCCESS) return Fail("RegSetValueEx");

  if (!StartServiceA(service, 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)
    return Fail("StartService");
  for (int tries = 0; tries < 1000; ++tries) {
    SERVICE_STATUS status;
    if (!QueryServiceStatus(service, &status)) return Fail("QueryServiceStatus");
    if (status.dwCurrentState == SERVICE_RUNNING) return 0;
    if (status.dwCurrentState == SERVICE_STOPPED && tries > 0) {
      fputs("vorn-wine-setup: the idirelay service stopped\n", stderr);
      return 1;
    }
    Sleep(20);
  }
  fputs("vorn-wine-setup: the idirelay service did not start\n", stderr);
  return 1;
}
