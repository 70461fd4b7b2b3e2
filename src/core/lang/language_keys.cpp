#include "language_keys.h"

#include <QHash>

namespace pelago {

namespace {

// Sections are folded to upper case and keys to lower case, both when the index is filled and when
// it is searched, so case never decides a match: "Menu" with "menu_GetAll" gives
// "MENU/menu_getall". Change the folding only here, or the two sides stop meeting.
QString lookupName(QStringView section, QStringView key) {
    return section.toString().toUpper() + u'/' + key.toString().toLower();
}

// Keys are listed section by section in reading order. Where a read is repeated (sub_page_point,
// and btn_ok / btn_cancle of SYSTEMSET for the clock-correction dialog) the key appears once.
std::vector<LanguageKey> buildKeys() {
    std::vector<LanguageKey> keys;
    QLatin1StringView section;
    auto add = [&](const char* key, QString defaultText = {}, KeyList list = KeyList::First) {
        keys.push_back({section, QLatin1StringView(key), std::move(defaultText), list, true});
    };
    auto second = [&](const char* key, QString defaultText = {}) {
        add(key, std::move(defaultText), KeyList::Second);
    };
    auto notInPelagoA = [&] { keys.back().readByPelagoA = false; };

    // Captions of the main window.
    section = QLatin1StringView("MAIN");
    add("main_name", QStringLiteral("MR60 Instrument Configuration Software"));
    add("btn_down", QStringLiteral("Data Read"));
    add("btn_data", QStringLiteral("Date Information"));
    add("btn_set", QStringLiteral("Data Set"));
    for (const char* key :
         {"cpt_nowdata",    "cpt_temperation",  "cpt_pressation", "dt_par_depth",  "cpt_duntucdivity",
          "cpt_intertemp",  "cpt_depth",        "btn_display",    "btn_stop_dis",  "cpt_machine_info",
          "cpt_machine_sn", "cpt_machine_type", "cpt_mac_pcb",    "cpt_firmware",  "cpt_rom_size",
          "cpt_rom_type",   "cpt_mac_work",     "cpt_work_times", "cpt_mac_clock", "info_file_list",
          "info_file_num",  "btn_get_file"})
        add(key);
    add("btn_highspeed_get");
    notInPelagoA();
    for (const char* key : {"btn_flush",
                            "btn_stop_work",
                            "cpt_com_auto",
                            "cpt_port_comm",
                            "cpt_com_baudrate",
                            "btn_discon",
                            "btn_comlink",
                            "cpt_state",
                            "cpt_data_infomation",
                            "cpt_sec_hard_list",
                            "cpt_sec_serial",
                            "cpt_sec_starttime",
                            "cpt_sec_sn",
                            "cpt_sec_downtime",
                            "btn_sec_last_page",
                            "btn_sec_next_page",
                            "btn_sec_save_as",
                            "cpt_sec_water",
                            "cpt_sec_g",
                            "cpt_sec_offset",
                            "cpt_trd_mac_set",
                            "cpt_trd_name",
                            "cpt_trd_starttime",
                            "cpt_trd_stoptime",
                            "cpt_trd_writerunnow",
                            "cpt_trd_word_mode",
                            "btn_trd_time",
                            "cpt_trd_image",
                            "cpt_trd_select_channel",
                            "cpt_trd_pres",
                            "cpt_trd_temp",
                            "cpt_trd_write_clock",
                            "cpt_trd_ram_circular"})
        add(key);
    add("sensor_depth", QStringLiteral("海底距离:"));
    add("btn_trd_write_set");
    add("machine_name", QStringLiteral("KV520P"));
    // The file list's tick for the files not downloaded yet.
    add("cpt_only_new", QStringLiteral("仅新文件"));

    // Task page.
    section = QLatin1StringView("TASK");
    for (const char* key : {"task_channel3", "task_channel4", "task_channel5", "task_interval",
                            "task_aver_count", "task_aver_interval", "task_test_interval",
                            "task_test_channel", "cpt_mode7a", "cpt_mode7b", "cpt_mode7c"})
        add(key);
    add("task_channel1", QStringLiteral("1"));
    add("task_channel2", QStringLiteral("2"));
    // Captions of the task page that older language files lack: they carry their texts.
    add("task_record_time", QStringLiteral("记录时间间隔："));
    add("task_can_record", QStringLiteral("可以记录时间"));
    add("task_battery_time", QStringLiteral("电池使用时间"));
    add("task_recommend", QStringLiteral("推荐"));
    add("task_preset1", QStringLiteral("半小时1次"));
    add("task_preset2", QStringLiteral("每小时1次"));

    // Connection texts.
    section = kConnectionSection;
    for (const char* key : {"com_link_busy", "com_link_find1", "com_link_find2", "com_link_find_no",
                            "com_link_check", "com_link_ok", "com_link_not", "com_mac_notlink"})
        add(key);

    // Messages.
    section = QLatin1StringView("SYSTEMINFORMATION");
    // The missing-pictures box must say something even without a language file.
    add("systemfileerror", QStringLiteral("程序文件缺失或已损坏，请重新安装本软件。"));
    add("systemerrorinfo", QStringLiteral("系统错误"));
    for (const char* key : {"info_fileexists",         "info_excel_file",
                            "info_user_stop_mac",      "info_select_down_file",
                            "info_start_download",     "info_get_mac_file",
                            "info_geting_file",        "info_get_file_cancle",
                            "info_start_down_next",    "info_get_file_end",
                            "info_write_set_end",      "info_sample_toobig",
                            "info_aver_times",         "info_time_error1",
                            "info_time_error2",        "info_change_time",
                            "info_start_down_file",    "info_get_list_end",
                            "info_select_one_channel", "info_starttimeerror",
                            "info_startend_timeerror", "info_stoptimeerror",
                            "info_stopstart_error",    "info_selectworkmode",
                            "info_error_sample",       "info_error_aver_times",
                            "info_erro_interval",      "info_erro_int_time",
                            "info_error_testtime",     "info_error_test_time",
                            "info_error_test2",        "info_error_test_channel",
                            "info_write_set_ok",       "info_user_writesettom",
                            "info_writetomacing",      "info_lookfile",
                            "info_can_use_time",       "info_error_workmode",
                            "info_error_filecreate",   "info_bat_time",
                            "info_error_ram_full",     "info_confirmate_down",
                            "info_link_high_wrong",    "info_file_not_ready",
                            "info_work_mode_error",    "info_vol_work"})
        add(key);
    // A task write that did not finish: shown even without a language file.
    add("info_write_set_failed", QStringLiteral("任务未完整写入。仪器可能已停止记录，请重新写入任务。"));
    add("info_write_set_cancel", QStringLiteral("确定停止写入任务吗？仪器可能停止记录，直到重新写入任务。"));
    // The firmware update messages carry their texts even without a language file.
    add("info_check_fwm1", QStringLiteral("整个过程可能需要30s左右，该过程不要操作."));
    add("info_check_fwm2", QStringLiteral("检查最新的 firmware..."));
    add("info_check_fwm3", QStringLiteral("没有从网络上检测到更新的 firmware."));
    add("info_check_fwm4", QStringLiteral("未找到最新版本的 firmware."));
    add("info_check_fwm5", QStringLiteral("当前 firmware 已经是最新版本."));
    add("info_check_fwm6", QStringLiteral("文件不完整，或者损坏，请重新检测."));
    add("info_check_fwm7", QStringLiteral("找到更新的版本固件,确定需要更新吗？     "));
    add("info_check_fwm8", QStringLiteral("取消升级."));
    add("info_check_fwm9", QStringLiteral("开始更新，请耐心等待，大约需要20秒左右."));
    add("info_check_fwma", QStringLiteral("超时."));
    add("info_check_fwmb", QStringLiteral("固件更新没有完成，可以重新开始更新."));
    add("info_upload_wrong", QStringLiteral("软件升级过程出错，将重新升级. "));
    add("info_upload_right", QStringLiteral("软件升级成功. "));
    // Resumed downloads and the files already downloaded carry their texts too.
    add("info_resume_at", QStringLiteral("断点续传，从此处继续："));
    add("info_resume_discard", QStringLiteral("仪器中的数据已改变，丢弃未完成的下载，从头开始下载"));
    add("info_keep_partial", QStringLiteral("保留已下载的部分，以便下次继续下载吗？"));
    add("info_file_downloaded", QStringLiteral("该文件已下载"));
    // The line taken away: a pulled cable during a download, the firmware update holding the line.
    add("info_download_interrupted", QStringLiteral("文件 %1 下载中断：连接已断开；再次下载即可续传"));
    add("info_line_lent", QStringLiteral("固件更新正在使用连接，实时显示暂停"));
    // What the logger could not hold is refused before a task frame is sent; never blank.
    add("info_name_toolong",
        QStringLiteral("任务名称超过仪器可保存的 64 字节（一个汉字占 3 字节），请缩短."));
    add("info_name_control", QStringLiteral("任务名称含有控制字符（换行、制表符等），请删除."));
    add("info_time_range",
        QStringLiteral("任务时间超出仪器时钟的范围（2000-01-01 00:00:00 至 2068-01-19 03:14:07）."));
    add("info_identifier_refused",
        QStringLiteral("仪器标识超过仪器可保存的 64 字节（一个汉字占 3 字节），或含有控制字符，请修改."));
    add("info_value_range",
        QStringLiteral("参数超出仪器可保存的范围：间隔和个数须为不小于 0 的整数，阈值须为有限数值."));
    // Why a firmware image or a program file was not used, one text per check (%1 the file).
    add("info_sig_no_signer",
        QStringLiteral("未配置签名者（Dororo.ini 中 [SYSTEM] UPDATESIGNER 为空），无法验证 %1，不予使用."));
    add("info_sig_bad_signer", QStringLiteral("Dororo.ini 中 [SYSTEM] UPDATESIGNER 不是 Ed25519 公钥（DER 的 "
                                              "base64 文本），无法验证 %1，不予使用."));
    add("info_sig_file_unreadable", QStringLiteral("无法读取文件 %1."));
    add("info_sig_missing", QStringLiteral("%1 没有签名文件 %1.sig，不予使用."));
    add("info_sig_size", QStringLiteral("%1 的签名文件 %1.sig 不是 64 字节，不予使用."));
    add("info_sig_mismatch",
        QStringLiteral("%1 的签名与配置的签名者不符（由其他密钥签名，或签名后文件被改动），不予使用."));
    add("info_fw_too_small", QStringLiteral("固件文件 %1 只有 %2 字节，须大于 1024 字节：文件不完整."));
    add("info_fw_too_large", QStringLiteral("固件文件 %1 超过 65536 字节（64 KiB），仪器的引导程序放不下."));
    add("info_fw_bad_crc", QStringLiteral("固件文件 %1 的 CRC 校验错误：文件损坏."));
    add("info_fw_foreign", QStringLiteral("固件文件 %1 是为序列号 %2 的仪器制作的，不是本仪器（%3）."));
    add("info_fw_not_newer", QStringLiteral("固件文件 %1 的版本 %2 不比仪器的 %3 新."));
    add("info_fw_bad_sum", QStringLiteral("固件文件 %1 的数据校验和错误：文件损坏."));
    // A language file that could not be used whole; shown in the built-in text, as the file is in doubt.
    add("info_lang_unreadable", QStringLiteral("无法读取语言文件 %1，使用内置文字."));
    add("info_lang_damaged", QStringLiteral("语言文件 %1 中以下项目已损坏，使用内置文字：%2"));
    // A port that cannot be opened, with the system's reason (%2).
    add("info_port_open_failed", QStringLiteral("无法打开串口 %1：%2"));
    // A port the user may not open (%2 the system's reason), and the remedy: join its group (%3).
    add("info_port_denied",
        QStringLiteral("无法打开串口 %1：%2。请把自己加入 %3 组：sudo usermod -aG %3 $USER，然后重新登录。"));

    // Column titles 0 to 6 of the data table.
    section = QLatin1StringView("GRID");
    for (const char* key : {"gridst1", "gridst2", "gridst3", "gridst4", "gridst5", "gridst6", "gridst7"})
        add(key);

    // Unit words of durations.
    section = QLatin1StringView("BIT");
    for (const char* key : {"day", "hour", "minute", "second"})
        add(key);

    section = QLatin1StringView("BUTTON");
    add("btn_ok");
    add("btn_cancle");

    // Log and status texts; sub_page_point is read twice, sub_format_wait belongs to the second list.
    section = QLatin1StringView("SUB");
    for (const char* key :
         {"sub_find_rom_end", "sub_get_file_list", "sub_canuse_channel1", "sub_canuse_channel2",
          "sub_canuse_channel3", "sub_rec_channel_now", "sub_bat_left", "sub_circulat_rom"})
        add(key);
    // Values of the instrument's fields, never shown blank.
    add("sub_yes", QStringLiteral("是"));
    add("sub_no", QStringLiteral("否"));
    add("sub_now_workmode1");
    // The work-state field, never shown blank.
    add("sub_now_workmode2", QStringLiteral("当前状态："));
    add("sub_now_work_rec", QStringLiteral("正在记录"));
    add("sub_now_work_stop", QStringLiteral("停止"));
    add("sub_now_work_wait", QStringLiteral("等待开始"));
    for (const char* key : {"sub_page_point", "sub_mac_id", "sub_mac_note", "sub_down_file_now",
                            "sub_error_not_link", "sub_error_offset", "sub_write_data_mac",
                            "sub_reset_data_mac", "sub_dis_temp", "sub_dis_pres", "sub_dis_conductivity",
                            "sub_dis_turbidity", "sub_dis_acousticspeed", "sub_dis_mark", "sub_dis_salinity"})
        add(key);
    // A conductivity polynomial write the logger never acknowledged: never blank.
    add("sub_cond_write_failed",
        QStringLiteral("仪器在 20 秒内未确认电导率系数的写入，系数可能未更改，请重试."));
    second("sub_format_wait", QStringLiteral("Formating..."));

    // Names of work modes 1 to 8.
    section = QLatin1StringView("ITEM");
    const char* const itemKeys[] = {"item_items1", "item_items2", "item_items3", "item_items4",
                                    "item_items5", "item_items6", "item_items7", "item_items8"};
    for (int i = 0; i < 8; ++i)
        add(itemKeys[i], QString::number(i + 1));

    section = QLatin1StringView("KV520");
    add("kv520_del_allfile1");
    add("kv520_del_allfile2");
    add("kv520_del_notdownloaded", QStringLiteral("这些文件还没有下载："));
    add("kv520_about");
    for (const char* key : {"kv520_cpt_online", "kv520_temp", "kv520_pres", "kv520_cond", "kv520_line_temp",
                            "kv520_line_pres", "kv520_line_intemp", "kv520_line_cond", "kv520_graphdis"})
        second(key);

    section = QLatin1StringView("MENU");
    add("menu_dis_right");
    add("menu_dis_up");
    add("menu_clear");
    add("menu_setsys", QStringLiteral("SET"));
    add("menu_updcheck", QStringLiteral("UpDate"));
    add("menu_about", QStringLiteral("About"));
    add("menu_GetAll", QStringLiteral("GetAll"));
    add("menu_firmware", QStringLiteral("FirmWare"));
    add("menu_task", QStringLiteral("Task"));
    add("menu_wave_run");
    add("menu_wave_erase", QStringLiteral("clear wave"));
    notInPelagoA();

    section = QLatin1StringView("UPDATE");
    for (const char* key : {"ud_error_net", "ud_newvery", "ud_newvern", "ud_info_getnew", "up_info_update",
                            "up_info_updover", "up_info_usecancle"})
        add(key);
    add("ud_autocheck", QStringLiteral("3秒钟后将检查是否有更新文件."));
    // The one line a check logs with its verdict on the info file.
    add("ud_verdict_offered", QStringLiteral("Update: signed info file, %1 offered (running %2)"));
    add("ud_verdict_not_later",
        QStringLiteral("Update: signed info file, %1 is not newer than %2: not offered"));
    add("ud_verdict_no_version", QStringLiteral("Update: signed info file names no version"));
    add("ud_verdict_unsigned", QStringLiteral("Update: info file ignored, its signature does not verify"));
    // An installed program is replaced by the package manager, never by itself.
    add("ud_package_manager", QStringLiteral("此程序由系统的软件包管理器更新，请用它安装新版本 %1."));
    // Why a downloaded update was not installed (the installation stays as it was).
    add("ud_download_failed", QStringLiteral("%1：下载失败"));
    add("ud_cannot_write", QStringLiteral("%1：无法写入"));
    add("ud_cannot_replace", QStringLiteral("%1 无法替换"));
    add("ud_cannot_place", QStringLiteral("%1 无法放到位"));

    // System setup window. btn_ok and btn_cancle are read a second time for the clock-correction
    // dialog, whose cancel button must never be blank: hence the default of btn_cancle.
    section = QLatin1StringView("SYSTEMSET");
    for (const char* key :
         {"change_offset", "display_now", "change_this", "btn_reset", "btn_change", "btn_ok"})
        second(key);
    second("btn_cancle", QStringLiteral("Cancel"));
    for (const char* key : {"cpt_temp_dis_point", "cpt_pres_dis_point", "cpt_bit", "cpt_mac_id",
                            "cpt_grid_row", "cpt_del_all", "btn_del_all"})
        second(key);
    second("cpt_wave_interval", QStringLiteral("计算波浪时间间隔(分钟)： "));
    second("btn_high_set");
    notInPelagoA();

    // Windows beyond the logger's own: the whole-file overview, the tide analysis and the wave results
    // over time.
    // The data page's rows beside the water constants: the atmospheric pressure series and the
    // offset of the logger's clock from UTC.
    section = QLatin1StringView("WATER");
    add("baro", QStringLiteral("大气压序列："));
    add("baro_constant", QStringLiteral("常数 (修正值)"));
    add("baro_choose", QStringLiteral("选择大气压序列文件 (时间,kPa 的 CSV 或空气中记录仪的 .hyr)"));
    add("baro_clear", QStringLiteral("清除: 使用修正值"));
    add("utc_offset", QStringLiteral("UTC 偏移："));
    add("utc_offset_tip",
        QStringLiteral("所打开文件的仪器时钟与 UTC 之差 (首次按本机在文件开始时的时区设定)"));
    section = QLatin1StringView("OVERVIEW");
    add("caption", QStringLiteral("总览"));
    add("whole", QStringLiteral("全程"));
    add("save", QStringLiteral("保存图片..."));
    section = QLatin1StringView("TIDES");
    add("caption", QStringLiteral("潮汐"));
    add("columns", QStringLiteral("分潮,频率(周/时),振幅(m),迟角(°),振幅置信限(m),迟角置信限(°),信噪比"));
    add("reading", QStringLiteral("正在读取水位..."));
    add("fitting", QStringLiteral("正在拟合分潮..."));
    add("writing", QStringLiteral("正在写入结果..."));
    add("result", QStringLiteral("平均水位 %1 m，残差均方根 %2 m，%3 个分潮：%4"));
    add("failed", QStringLiteral("潮汐分析失败：%1"));
    add("save", QStringLiteral("保存分潮表..."));
    add("chart", QStringLiteral("潮位曲线"));
    section = QLatin1StringView("WAVECHART");
    add("button", QStringLiteral("图表"));
    add("caption", QStringLiteral("波浪过程"));
    add("tide", QStringLiteral("潮位"));
    add("surface", QStringLiteral("第 %1 段海面"));
    add("spectrum", QStringLiteral("第 %1 段波谱"));
    add("cutoff", QStringLiteral("截止 %1 Hz"));
    add("save", QStringLiteral("保存图片..."));

    return keys;
}

// Built on the first lookup and reused after that. It calls languageKeys() itself, so the table
// exists before a pointer into it is taken, whatever was called first.
const QHash<QString, const LanguageKey*>& keyIndex() {
    static const QHash<QString, const LanguageKey*> index = [] {
        QHash<QString, const LanguageKey*> map;
        // Must iterate by reference: with a copy, the stored address would point at a loop
        // variable that is gone after the step. Should two entries fold to the same name,
        // QHash::insert() keeps the later one.
        for (const LanguageKey& entry : languageKeys())
            map.insert(lookupName(QString(entry.section), QString(entry.key)), &entry);
        return map;
    }();
    return index;
}

} // namespace

const std::vector<LanguageKey>& languageKeys() {
    // A local static is initialised on first use, and since C++11 by one thread only while others
    // wait. Callers get a const reference to this one table, so the addresses stay valid.
    static const std::vector<LanguageKey> keys = buildKeys();
    return keys;
}

// Returns nullptr for an unknown pair, so the result has to be tested before use. The pointer
// belongs to the table and must not be deleted.
const LanguageKey* findLanguageKey(QStringView section, QStringView key) {
    return keyIndex().value(lookupName(section, key), nullptr);
}

QString defaultLanguageText(QStringView section, QStringView key) {
    const LanguageKey* entry = findLanguageKey(section, key);
    // An empty string can mean two things: the key is unknown, or it is known but has no default
    // text. Callers that need to tell them apart should use findLanguageKey().
    return entry ? entry->defaultText : QString();
}

} // namespace pelago
