// The part of the libretro API that this core uses, declared from the API's
// public documentation. These names, numbers and layouts are an interface
// shared with every frontend: they must stay exactly as documented.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Returned by retro_api_version so that the frontend can refuse a core built for another
// interface.
#define RETRO_API_VERSION 1

// Input devices and their ids.
#define RETRO_DEVICE_NONE 0
// The device decides what index and id mean in a descriptor or an input query.
#define RETRO_DEVICE_JOYPAD 1
#define RETRO_DEVICE_KEYBOARD 3
#define RETRO_DEVICE_ANALOG 5

#define RETRO_DEVICE_ID_JOYPAD_B 0
#define RETRO_DEVICE_ID_JOYPAD_Y 1
#define RETRO_DEVICE_ID_JOYPAD_SELECT 2
#define RETRO_DEVICE_ID_JOYPAD_START 3
#define RETRO_DEVICE_ID_JOYPAD_UP 4
#define RETRO_DEVICE_ID_JOYPAD_DOWN 5
#define RETRO_DEVICE_ID_JOYPAD_LEFT 6
#define RETRO_DEVICE_ID_JOYPAD_RIGHT 7
#define RETRO_DEVICE_ID_JOYPAD_A 8
#define RETRO_DEVICE_ID_JOYPAD_X 9
#define RETRO_DEVICE_ID_JOYPAD_L 10
#define RETRO_DEVICE_ID_JOYPAD_R 11
#define RETRO_DEVICE_ID_JOYPAD_L2 12
#define RETRO_DEVICE_ID_JOYPAD_R2 13
#define RETRO_DEVICE_ID_JOYPAD_L3 14
#define RETRO_DEVICE_ID_JOYPAD_R3 15

#define RETRO_DEVICE_INDEX_ANALOG_LEFT 0
// The axis ids also serve as array indexes in declareInputs, which needs them to be 0 and 1.
#define RETRO_DEVICE_ID_ANALOG_X 0
#define RETRO_DEVICE_ID_ANALOG_Y 1

#define RETRO_REGION_NTSC 0
#define RETRO_REGION_PAL 1

#define RETRO_MEMORY_SAVE_RAM 0
#define RETRO_MEMORY_RTC 1
// Of these memory ids, the core answers for system RAM and video RAM.
#define RETRO_MEMORY_SYSTEM_RAM 2
#define RETRO_MEMORY_VIDEO_RAM 3

// Environment commands.
#define RETRO_ENVIRONMENT_EXPERIMENTAL 0x10000
// Takes a retro_message; SET_MESSAGE_EXT below takes a retro_message_ext and needs a frontend
// whose message interface version is at least 1.
#define RETRO_ENVIRONMENT_SET_MESSAGE 6
#define RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY 9
#define RETRO_ENVIRONMENT_SET_PIXEL_FORMAT 10
#define RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS 11
#define RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK 12
#define RETRO_ENVIRONMENT_SET_DISK_CONTROL_INTERFACE 13
#define RETRO_ENVIRONMENT_GET_VARIABLE 15
#define RETRO_ENVIRONMENT_SET_VARIABLES 16
#define RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE 17
#define RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME 18
#define RETRO_ENVIRONMENT_GET_LOG_INTERFACE 27
#define RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY 31
#define RETRO_ENVIRONMENT_GET_LANGUAGE 39
#define RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION 52
#define RETRO_ENVIRONMENT_SET_CORE_OPTIONS_DISPLAY 55
// Asked before either disk control table is set: version 1 or later takes the extended one.
#define RETRO_ENVIRONMENT_GET_DISK_CONTROL_INTERFACE_VERSION 57
#define RETRO_ENVIRONMENT_SET_DISK_CONTROL_EXT_INTERFACE 58
#define RETRO_ENVIRONMENT_GET_MESSAGE_INTERFACE_VERSION 59
#define RETRO_ENVIRONMENT_SET_MESSAGE_EXT 60
#define RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2 67
#define RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2_INTL 68

enum retro_language {
    RETRO_LANGUAGE_ENGLISH = 0,
    RETRO_LANGUAGE_JAPANESE = 1,
    RETRO_LANGUAGE_FRENCH = 2,
    // Here and in the enums below, the large dummy value makes the compiler use at least 32 bits
    // for the type, so both sides agree on its size.
    RETRO_LANGUAGE_DUMMY = 0x7fffffff
};

enum retro_pixel_format {
    RETRO_PIXEL_FORMAT_0RGB1555 = 0,
    // One uint32_t per pixel, with red, green and blue in the low 24 bits and the top byte unused.
    RETRO_PIXEL_FORMAT_XRGB8888 = 1,
    RETRO_PIXEL_FORMAT_RGB565 = 2,
    RETRO_PIXEL_FORMAT_UNKNOWN = 0x7fffffff
};

enum retro_log_level {
    RETRO_LOG_DEBUG = 0,
    RETRO_LOG_INFO,
    RETRO_LOG_WARN,
    RETRO_LOG_ERROR,
    RETRO_LOG_DUMMY = 0x7fffffff
};

// Takes a printf format, so text that may contain a percent sign has to be passed as an argument,
// not as fmt.
typedef void (*retro_log_printf_t)(enum retro_log_level level, const char* fmt, ...);

struct retro_log_callback {
    retro_log_printf_t log;
};

struct retro_message {
    const char* msg;
    // Counted in pictures, unlike the milliseconds of retro_message_ext: at 50 a second, 150 is
    // three seconds.
    unsigned frames;
};

enum retro_message_target {
    RETRO_MESSAGE_TARGET_ALL = 0,
    RETRO_MESSAGE_TARGET_OSD,
    RETRO_MESSAGE_TARGET_LOG
};

enum retro_message_type {
    RETRO_MESSAGE_TYPE_NOTIFICATION = 0,
    RETRO_MESSAGE_TYPE_NOTIFICATION_ALT,
    RETRO_MESSAGE_TYPE_STATUS,
    RETRO_MESSAGE_TYPE_PROGRESS
};

struct retro_message_ext {
    const char* msg;
    unsigned duration;  // milliseconds
    unsigned priority;
    enum retro_log_level level;
    enum retro_message_target target;
    enum retro_message_type type;
    // Used with the progress type: 0 to 100, or -1 when the extent is unknown.
    int8_t progress;
};

// Keyboard: key codes follow the frontend's own numbering.
enum retro_key {
    RETROK_UNKNOWN = 0,
    RETROK_BACKSPACE = 8,
    RETROK_TAB = 9,
    RETROK_RETURN = 13,
    RETROK_ESCAPE = 27,
    RETROK_SPACE = 32,
    RETROK_QUOTE = 39,
    RETROK_ASTERISK = 42,
    RETROK_COMMA = 44,
    RETROK_MINUS = 45,
    RETROK_PERIOD = 46,
    RETROK_SLASH = 47,
    RETROK_0 = 48,
    RETROK_1 = 49,
    // Codes 50 to 56, the digits 2 to 8, have no names here; scanCodeForKey reaches them as a
    // range from 1 to 9. The letters between a and z work the same way.
    RETROK_9 = 57,
    RETROK_SEMICOLON = 59,
    RETROK_LESS = 60,
    RETROK_EQUALS = 61,
    RETROK_LEFTBRACKET = 91,
    RETROK_BACKSLASH = 92,
    RETROK_RIGHTBRACKET = 93,
    RETROK_BACKQUOTE = 96,
    RETROK_a = 97,
    RETROK_z = 122,
    RETROK_DELETE = 127,
    RETROK_KP0 = 256,
    RETROK_KP1 = 257,
    RETROK_KP2 = 258,
    RETROK_KP3 = 259,
    RETROK_KP4 = 260,
    RETROK_KP5 = 261,
    RETROK_KP6 = 262,
    RETROK_KP7 = 263,
    RETROK_KP8 = 264,
    RETROK_KP9 = 265,
    RETROK_KP_PERIOD = 266,
    RETROK_KP_DIVIDE = 267,
    RETROK_KP_MULTIPLY = 268,
    RETROK_KP_MINUS = 269,
    RETROK_KP_PLUS = 270,
    RETROK_KP_ENTER = 271,
    RETROK_KP_EQUALS = 272,
    RETROK_UP = 273,
    RETROK_DOWN = 274,
    RETROK_RIGHT = 275,
    RETROK_LEFT = 276,
    RETROK_INSERT = 277,
    RETROK_HOME = 278,
    RETROK_END = 279,
    RETROK_PAGEUP = 280,
    RETROK_PAGEDOWN = 281,
    // The later function keys count up from here without names, so F10 is 291.
    RETROK_F1 = 282,
    RETROK_NUMLOCK = 300,
    RETROK_CAPSLOCK = 301,
    RETROK_SCROLLOCK = 302,
    RETROK_RSHIFT = 303,
    RETROK_LSHIFT = 304,
    RETROK_RCTRL = 305,
    RETROK_LCTRL = 306,
    RETROK_RALT = 307,
    RETROK_LALT = 308,
    RETROK_OEM_102 = 323,
    // One past the last named key, so 324. Core sizes its keyDown vector with it: a code must be
    // below 324 before it indexes that vector, and a new key has to go above this line.
    RETROK_LAST,
    RETROK_DUMMY = 0x7fffffff
};

// Flags that combine: Shift with Ctrl is 0x03. The real ones fit the uint16_t that the keyboard
// callback receives.
enum retro_mod {
    RETROKMOD_NONE = 0x0000,
    RETROKMOD_SHIFT = 0x01,
    RETROKMOD_CTRL = 0x02,
    RETROKMOD_ALT = 0x04,
    RETROKMOD_META = 0x08,
    RETROKMOD_NUMLOCK = 0x10,
    RETROKMOD_CAPSLOCK = 0x20,
    RETROKMOD_SCROLLOCK = 0x40,
    RETROKMOD_DUMMY = 0x7fffffff
};

// keyboardEvent in entry.cpp has to keep this exact signature.
typedef void (*retro_keyboard_event_t)(bool down, unsigned keycode, uint32_t character, uint16_t key_modifiers);

struct retro_keyboard_callback {
    retro_keyboard_event_t callback;
};

// declareInputs fills this by position, so swapping two of the unsigned members would still
// compile and silently mislabel controls.
struct retro_input_descriptor {
    unsigned port;
    unsigned device;
    unsigned index;
    unsigned id;
    const char* description;
};

// For GET_VARIABLE the core sets key and the frontend fills in value.
struct retro_variable {
    const char* key;
    const char* value;
};

struct retro_core_option_display {
    const char* key;
    bool visible;
};

// The list of values ends with a null entry, which leaves 127 usable ones.
#define RETRO_NUM_CORE_OPTION_VALUES_MAX 128

// value is what the frontend stores and hands back, so it must stay stable; label is only shown
// and can be translated.
struct retro_core_option_value {
    const char* value;
    const char* label;
};

struct retro_core_option_v2_category {
    const char* key;
    const char* desc;
    const char* info;
};

// The values array is held inline: with 8-byte pointers, 128 pairs take 2048 bytes in each
// definition, however few are used.
struct retro_core_option_v2_definition {
    const char* key;
    const char* desc;
    const char* desc_categorized;
    const char* info;
    const char* info_categorized;
    const char* category_key;
    struct retro_core_option_value values[RETRO_NUM_CORE_OPTION_VALUES_MAX];
    const char* default_value;
};

// Neither array comes with a count; each ends with an entry whose members are null.
struct retro_core_options_v2 {
    struct retro_core_option_v2_category* categories;
    struct retro_core_option_v2_definition* definitions;
};

// us is the English set and has to be present; local is the translation and may be null.
struct retro_core_options_v2_intl {
    struct retro_core_options_v2* us;
    struct retro_core_options_v2* local;
};

// As retro_get_system_info asks for full paths, content arrives by path and data need not be
// filled.
struct retro_game_info {
    const char* path;
    const void* data;
    size_t size;
    const char* meta;
};

// Disk control.
typedef bool (*retro_set_eject_state_t)(bool ejected);
typedef bool (*retro_get_eject_state_t)(void);
typedef unsigned (*retro_get_image_index_t)(void);
typedef bool (*retro_set_image_index_t)(unsigned index);
typedef unsigned (*retro_get_num_images_t)(void);
typedef bool (*retro_replace_image_index_t)(unsigned index, const struct retro_game_info* info);
typedef bool (*retro_add_image_index_t)(void);
typedef bool (*retro_set_initial_image_t)(unsigned index, const char* path);
// len is the room in the caller's buffer, terminating zero included.
typedef bool (*retro_get_image_path_t)(unsigned index, char* path, size_t len);
typedef bool (*retro_get_image_label_t)(unsigned index, char* label, size_t len);

// The same seven members, in the same order, open the extended table below, so entry.cpp gives
// both the same functions.
struct retro_disk_control_callback {
    retro_set_eject_state_t set_eject_state;
    retro_get_eject_state_t get_eject_state;
    retro_get_image_index_t get_image_index;
    retro_set_image_index_t set_image_index;
    retro_get_num_images_t get_num_images;
    retro_replace_image_index_t replace_image_index;
    retro_add_image_index_t add_image_index;
};

struct retro_disk_control_ext_callback {
    retro_set_eject_state_t set_eject_state;
    retro_get_eject_state_t get_eject_state;
    retro_get_image_index_t get_image_index;
    retro_set_image_index_t set_image_index;
    retro_get_num_images_t get_num_images;
    retro_replace_image_index_t replace_image_index;
    retro_add_image_index_t add_image_index;
    retro_set_initial_image_t set_initial_image;
    retro_get_image_path_t get_image_path;
    retro_get_image_label_t get_image_label;
};

// The frontend keeps these pointers, so the strings must outlive the call; entry.cpp uses
// literals.
struct retro_system_info {
    const char* library_name;
    const char* library_version;
    const char* valid_extensions;
    bool need_fullpath;
    bool block_extract;
};

// The maximum lets the frontend size its buffers once: pictures may switch between 336 and 504
// wide without a new geometry.
struct retro_game_geometry {
    unsigned base_width;
    unsigned base_height;
    unsigned max_width;
    unsigned max_height;
    float aspect_ratio;
};

struct retro_system_timing {
    double fps;
    double sample_rate;
};

struct retro_system_av_info {
    struct retro_game_geometry geometry;
    struct retro_system_timing timing;
};

// The type behind data depends on cmd and the compiler cannot check it. The result is false for a
// command the frontend does not support, so callers set a default in the variable first.
typedef bool (*retro_environment_t)(unsigned cmd, void* data);
// pitch is in bytes, not pixels: a tightly packed row of 504 XRGB8888 pixels is 2016.
typedef void (*retro_video_refresh_t)(const void* data, unsigned width, unsigned height, size_t pitch);
typedef void (*retro_audio_sample_t)(int16_t left, int16_t right);
// A frame here is a left and right pair, so 960 frames are 1920 int16_t values.
typedef size_t (*retro_audio_sample_batch_t)(const int16_t* data, size_t frames);
typedef void (*retro_input_poll_t)(void);
// Buttons read as 0 or 1, sticks as -32768 to 32767. The values are those of the last poll.
typedef int16_t (*retro_input_state_t)(unsigned port, unsigned device, unsigned index, unsigned id);

// Keeps the entry points exported even when the library is built with hidden symbols.
#define RETRO_API __attribute__((visibility("default")))

// The C linkage around these declarations leaves the names unmangled, which is how the frontend
// looks them up in the library.
RETRO_API void retro_set_environment(retro_environment_t);
RETRO_API void retro_set_video_refresh(retro_video_refresh_t);
RETRO_API void retro_set_audio_sample(retro_audio_sample_t);
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t);
RETRO_API void retro_set_input_poll(retro_input_poll_t);
RETRO_API void retro_set_input_state(retro_input_state_t);
RETRO_API void retro_init(void);
RETRO_API void retro_deinit(void);
RETRO_API unsigned retro_api_version(void);
RETRO_API void retro_get_system_info(struct retro_system_info* info);
RETRO_API void retro_get_system_av_info(struct retro_system_av_info* info);
RETRO_API void retro_set_controller_port_device(unsigned port, unsigned device);
RETRO_API void retro_reset(void);
RETRO_API void retro_run(void);
// The frontend allocates its buffer from this, so the size must not grow while content is loaded.
RETRO_API size_t retro_serialize_size(void);
RETRO_API bool retro_serialize(void* data, size_t size);
RETRO_API bool retro_unserialize(const void* data, size_t size);
RETRO_API void retro_cheat_reset(void);
RETRO_API void retro_cheat_set(unsigned index, bool enabled, const char* code);
// game may be null, because the core announces that it can start without content.
RETRO_API bool retro_load_game(const struct retro_game_info* game);
RETRO_API bool retro_load_game_special(unsigned game_type, const struct retro_game_info* info, size_t num_info);
RETRO_API void retro_unload_game(void);
RETRO_API unsigned retro_get_region(void);
RETRO_API void* retro_get_memory_data(unsigned id);
RETRO_API size_t retro_get_memory_size(unsigned id);

#ifdef __cplusplus
}
#endif
