#pragma once

// Access functions for the USB radio adapter (HID class, vendor 0x1325, product
// 0xC029). They keep one set of handles, one receive ring and one polling thread for
// the whole process, and are exported from libtelvixhid (telvixhid.map) by their
// plain C names so that other programs can load them by name.

#ifdef __cplusplus
extern "C" {
#endif

// What HID_Get_Buffer can hand over at once: the receive ring keeps this many bytes and
// drops what arrives while it is full. The caller's buffer must hold that many.
enum { HID_RECEIVE_BUFFER_SIZE = 4096 };

// What is known about an adapter's reports. hidraw has no parsed capability record;
// this keeps the part that the access functions use.
typedef struct HID_CAPABILITIES
{
    unsigned short Usage;
    unsigned short UsagePage;
    unsigned short InputReportByteLength;
    unsigned short OutputReportByteLength;
} HID_CAPABILITIES;

int HID_Init(void);
void HID_UnInit(void);
int HID_FindDevices(void);
int HID_GetCapabilities(int index, HID_CAPABILITIES *capabilities);
int HID_GetName(int index, char *buffer, int count);
int HID_Open(int index);
int HID_Open_Overlapped(int index);
void HID_Close(void);
void HID_GetInputReport(void);
void HID_SetOutputReport(void);
int HID_Read(unsigned char *buffer, int count, int *read);
int HID_Write(const unsigned char *buffer, int count, int *written);
void GetDllVersion(char *buffer);
int HID_Get_DATA1(void);
int HID_Get_TimerThread(void);
int HID_Read_Buffer(void);
// Moves everything received into buffer (HID_RECEIVE_BUFFER_SIZE bytes) and returns the
// count.
int HID_Get_Buffer(char *buffer);
int HID_Write_Buffer(const char *data, int count);
int HID_Connect_Dongle(int runMode);
int HID_Disconnect_Dongle(void);
int HID_Reset_Dongle(int mode);

#ifdef __cplusplus
}
#endif
