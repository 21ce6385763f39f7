// The front panel page: builds the keypad from the firmware's own table,
// queues the user's key presses for the firmware, draws the LCD and the
// lamps, and offers screenshot, copy and movie files. Loaded before vornax.js.
"use strict";

(function () {
  // Event types the host takes from the queue (web_host.cpp).
  const EV_BUTTON_DOWN = 1, EV_BUTTON_UP = 2, EV_VKEY = 3, EV_CHAR = 4, EV_KEY_UP = 5, EV_COMMAND = 6;
  const LCD_W = 320, LCD_H = 240;

  const query = new URLSearchParams(location.search);
  const state = { scriptDone: false, scriptError: "", ready: false, table: null };
  window.vornax = state;  // read by the page's tests

  let queue = [];
  let wake = null, wakeTimer = 0;
  const yieldChannel = new MessageChannel();
  let yieldResolve = null;
  yieldChannel.port1.onmessage = () => { const r = yieldResolve; yieldResolve = null; if (r) r(); };

  let hint = true;  // the page's first line says how to switch on, until a key is pressed
  function post(type, arg) {
    if (hint && type !== EV_COMMAND && !state.scriptError) {
      hint = false;
      say("");
    }
    queue.push({ type: type, arg: arg | 0 });
    if (wake) {
      clearTimeout(wakeTimer);
      const w = wake;
      wake = null;
      w();
    }
  }

  // ------------------------------------------------------------- the LCD
  const canvas = document.getElementById("lcd");
  const ctx = canvas.getContext("2d", { alpha: false });
  const image = ctx.createImageData(LCD_W, LCD_H);
  const pixels = new Uint32Array(image.data.buffer);  // RGBA bytes, little-endian words
  pixels.fill(0xff000000);
  ctx.putImageData(image, 0, 0);

  function paint(heap, base, x1, y1, x2, y2, dark) {
    if (dark) {
      pixels.fill(0xff000000);
      ctx.putImageData(image, 0, 0);
      return;
    }
    for (let y = y1; y <= y2; ++y) {
      let src = base + y * LCD_W + x1, dst = y * LCD_W + x1;
      for (let x = x1; x <= x2; ++x, ++src, ++dst) {
        const c = heap[src];  // 0x00RRGGBB
        pixels[dst] = 0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >>> 16) & 0xff);
      }
    }
    ctx.putImageData(image, 0, 0, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
  }

  // The display as a canvas at a whole scale, with an optional border.
  function displayCanvas(scale, border) {
    const c = document.createElement("canvas");
    c.width = (LCD_W + 2 * border) * scale;
    c.height = (LCD_H + 2 * border) * scale;
    const g = c.getContext("2d", { alpha: false });
    g.fillStyle = "#000";
    g.fillRect(0, 0, c.width, c.height);
    g.imageSmoothingEnabled = false;
    g.drawImage(canvas, border * scale, border * scale, LCD_W * scale, LCD_H * scale);
    return c;
  }

  function stamp() {
    const d = new Date(), two = (n) => String(n).padStart(2, "0");
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + "-" + two(d.getHours()) +
           two(d.getMinutes()) + two(d.getSeconds());
  }

  function download(blob, name) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  function saveScreenshot(scale) {
    displayCanvas(scale, 0).toBlob((b) => download(b, "vornax-" + stamp() + (scale > 1 ? "-2x" : "") + ".png"),
                                   "image/png");
  }

  function say(text) { document.getElementById("status").textContent = text; }

  // The clipboard gets the display as shown, its one-pixel border included.
  function copy() {
    if (!navigator.clipboard || typeof ClipboardItem === "undefined") {
      say("This browser does not let the page write images to the clipboard.");
      return;
    }
    displayCanvas(1, 1).toBlob((b) => {
      navigator.clipboard.write([new ClipboardItem({ "image/png": b })])
        .then(() => say("The display was copied to the clipboard."))
        .catch(() => say("The browser refused the clipboard."));
    }, "image/png");
  }

  // ------------------------------------------------------------ the panel
  const KEY_RED = "#d82a22", KEY_GREEN = "#2fa83c", KEY_CYAN = "#3cc4dc", KEY_YELLOW = "#f2cc2e";
  const LETTERS = ["", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"];
  const SVG = {
    power: '<svg viewBox="0 0 36 36" aria-hidden="true"><path d="M12.6 12.2a8 8 0 1 0 10.8 0" fill="none" ' +
           'stroke="currentColor" stroke-width="2.4" stroke-linecap="round"/><path d="M18 9.5v9" ' +
           'stroke="currentColor" stroke-width="2.4" stroke-linecap="round"/></svg>',
    light: '<svg viewBox="0 0 36 36" aria-hidden="true"><circle cx="18" cy="18" r="4.2" fill="currentColor"/>' +
           '<g stroke="currentColor" stroke-width="1.7" stroke-linecap="round">' +
           [0, 1, 2, 3, 4, 5, 6, 7].map((i) => {
             const a = i * Math.PI / 4, c = Math.cos(a), s = Math.sin(a);
             return '<line x1="' + (18 + 6.6 * c).toFixed(2) + '" y1="' + (18 + 6.6 * s).toFixed(2) + '" x2="' +
                    (18 + 10 * c).toFixed(2) + '" y2="' + (18 + 10 * s).toFixed(2) + '"/>';
           }).join("") + "</g></svg>",
    arrow: (deg, len) => '<svg viewBox="0 0 36 36" aria-hidden="true"><g transform="translate(18 18) rotate(' + deg +
           ')"><path d="M' + len / 2 + ' 0L' + (len / 2 - len * 0.45) + ' ' + (-len * 0.36) + 'V' + (-len * 0.126) +
           'H' + (-len / 2) + 'V' + (len * 0.126) + 'H' + (len / 2 - len * 0.45) + 'V' + (len * 0.36) +
           'Z" fill="currentColor"/></g></svg>',
  };

  function legend(token) {
    const t = (cls, s) => '<span class="' + cls + '">' + s + "</span>";
    switch (token) {
      case "POWER": return { html: SVG.power, colour: KEY_RED, label: "Power" };
      case "LIGHT": return { html: SVG.light, colour: KEY_GREEN, label: "Light" };
      case "PRINT": return { html: t("two", "PRINT<br>SCREEN"), colour: KEY_YELLOW, label: "Print screen" };
      case "HELP": return { html: t("big", "?"), colour: KEY_YELLOW, label: "Help" };
      case "SMOOTH": return { html: t("upper", "SMOOTH") + t("lower big", "*"), split: true, label: "Smooth / *" };
      case "UP": return { html: '<span class="upper">' + SVG.arrow(-90, 11) + "</span>" + t("lower", "0 \u2423"),
                          split: true, label: "Up / 0 / space" };
      case "MARKER": return { html: t("upper", "MARKER") + t("lower", "\u2212 #"), split: true,
                              label: "Marker / - / #" };
      case "LEFT": return { html: SVG.arrow(180, 17), colour: KEY_YELLOW, label: "Left" };
      case "RIGHT": return { html: SVG.arrow(0, 17), colour: KEY_YELLOW, label: "Right" };
      case "DOWN": return { html: SVG.arrow(90, 17), colour: KEY_YELLOW, label: "Down" };
      case "ENTER": return { html: t("word", "ENTER"), colour: KEY_YELLOW, label: "Enter" };
      case "ESC": return { html: t("word big2", "ESC"), colour: KEY_YELLOW, label: "Escape" };
      case "START": return { html: t("two", "START<br>STOP"), colour: KEY_YELLOW, label: "Start / stop" };
      default:
        if (/^F[1-6]$/.test(token)) return { html: t("fkey", token), colour: KEY_YELLOW, label: token };
        if (/^[1-9]$/.test(token))
          return { html: t("letters", LETTERS[+token - 1]) + t("digit", token), colour: KEY_CYAN, label: token };
        return { html: token, colour: KEY_YELLOW, label: token };
    }
  }

  const buttons = [];
  const lamps = [];
  let held = -1;  // the key pressed with the mouse or a finger

  function press(k) {
    if (held >= 0) release();
    held = k;
    buttons[k].classList.add("down");
    post(EV_BUTTON_DOWN, k);
  }
  function release() {
    if (held < 0) return;
    buttons[held].classList.remove("down");
    held = -1;
    post(EV_BUTTON_UP, 0);
  }

  function buildPanel(table) {
    state.table = table;
    const panel = document.getElementById("panel");
    table.keys.forEach((k, i) => {
      const b = document.createElement("button");
      const l = legend(k.token);
      b.type = "button";
      b.className = "key" + (l.split ? " split" : "");
      if (!l.split) b.style.setProperty("--body", l.colour);
      b.innerHTML = l.html;
      b.title = l.label + keyboardHint(k);
      b.setAttribute("aria-label", l.label);
      b.dataset.token = k.token;
      b.dataset.x = k.x; b.dataset.y = k.y;
      b.addEventListener("pointerdown", (e) => {
        if (e.button !== 0) return;
        e.preventDefault();
        b.setPointerCapture(e.pointerId);
        press(i);
      });
      const up = () => { if (held === i) release(); };
      b.addEventListener("pointerup", up);
      b.addEventListener("pointercancel", up);
      b.addEventListener("lostpointercapture", up);
      b.addEventListener("contextmenu", (e) => e.preventDefault());
      panel.appendChild(b);
      buttons.push(b);
    });
    table.lamps.forEach((l, i) => {
      const d = document.createElement("div");
      d.className = "lamp";
      d.dataset.x = l.x; d.dataset.y = l.y;
      d.style.width = l.w + "px";
      d.style.height = l.h + "px";
      panel.appendChild(d);
      d.title = i ? "REMOTE" : "MEAS";
      lamps.push(d);
      lamp(i, 0);
    });
    layout();
    state.ready = true;
  }

  function keyboardHint(k) {
    const names = { 8: "Backspace", 13: "Return", 27: "Escape", 37: "Left", 38: "Up", 39: "Right", 40: "Down",
                    76: "L", 112: "F1", 113: "F2", 114: "F3", 115: "F4", 116: "F5", 117: "F6", 123: "F12" };
    const keys = k.vkeys.filter((v) => v).map((v) => names[v] || String.fromCharCode(v))
      .concat(k.chars.filter((c) => c).map((c) => String.fromCharCode(c)));
    return keys.length ? " (keyboard: " + keys.join(", ") + ")" : "";
  }

  function lamp(i, on) {
    const l = state.table.lamps[i];
    const rgb = on ? l.on : l.off;
    lamps[i].style.background = "#" + rgb.toString(16).padStart(6, "0");
    lamps[i].classList.toggle("lit", !!on);
  }

  // The panel at the largest whole scale that fits; a narrow screen gets the
  // display on top and the keys below it, the display never under 1x.
  const COMPACT_ROWS = [
    ["POWER", "F1", "F2", "F3", "F4", "F5", "F6"],
    ["LIGHT", "PRINT", "HELP", "SMOOTH", "UP", "MARKER"],
    ["1", "2", "3", "LEFT", "ENTER", "RIGHT"],
    ["4", "5", "6", "ESC", "DOWN", "START"],
    ["7", "8", "9"],
  ];
  function layout() {
    const table = state.table;
    if (!table) return;
    const panel = document.getElementById("panel");
    const room = document.documentElement.clientWidth - 16;
    const compact = room < table.panel.w;
    panel.classList.toggle("compact", compact);
    const place = (el, x, y) => { el.style.left = x + "px"; el.style.top = y + "px"; };
    if (!compact) {
      const height = window.innerHeight - document.getElementById("tools").offsetHeight - 40;
      const scale = Math.max(1, Math.floor(Math.min(room / table.panel.w, height / table.panel.h)));
      panel.style.width = table.panel.w + "px";
      panel.style.height = table.panel.h + "px";
      panel.style.transform = scale > 1 ? "scale(" + scale + ")" : "";
      document.getElementById("stage").style.width = table.panel.w * scale + "px";
      document.getElementById("stage").style.height = table.panel.h * scale + "px";
      place(canvas, table.lcd.x + 1, table.lcd.y + 1);
      buttons.forEach((b) => place(b, +b.dataset.x, +b.dataset.y));
      lamps.forEach((l) => place(l, +l.dataset.x, +l.dataset.y));
      return;
    }
    const w = 340, pitch = 46;
    panel.style.transform = "";
    panel.style.width = w + "px";
    place(canvas, 10, 10);
    lamps.forEach((l, i) => place(l, 10 + i * 30, 258));
    let y = 276;
    const index = {};
    table.keys.forEach((k, i) => { index[k.token] = i; });
    COMPACT_ROWS.forEach((row) => {
      const x0 = (w - (row.length * pitch - 10)) / 2;
      row.forEach((t, j) => place(buttons[index[t]], x0 + j * pitch, y));
      y += pitch;
    });
    panel.style.height = y + "px";
    document.getElementById("stage").style.width = w + "px";
    document.getElementById("stage").style.height = y + "px";
  }
  window.addEventListener("resize", layout);

  // ---------------------------------------------------------- keyboard
  function keyOf(e) {
    const t = state.table;
    if (!t) return -1;
    const ch = e.key.length === 1 ? e.key.charCodeAt(0) : 0;
    for (let i = 0; i < t.keys.length; ++i)
      if (t.keys[i].vkeys.includes(e.keyCode) && e.keyCode) return i;
    for (let i = 0; i < t.keys.length; ++i)
      if (ch && t.keys[i].chars.includes(ch)) return i;
    return -1;
  }
  const keyboardDown = new Map();  // event code -> key shown pressed
  document.addEventListener("keydown", (e) => {
    if (e.ctrlKey || e.altKey || e.metaKey) return;  // the browser's own shortcuts
    if (e.target instanceof HTMLInputElement) return;
    const k = keyOf(e);
    if (k < 0) return;
    e.preventDefault();
    post(EV_VKEY, e.keyCode);
    if (e.key.length === 1) post(EV_CHAR, e.key.charCodeAt(0));
    buttons[k].classList.add("down");
    keyboardDown.set(e.code, k);
  });
  document.addEventListener("keyup", (e) => {
    const k = keyboardDown.get(e.code);
    if (k === undefined) return;
    keyboardDown.delete(e.code);
    if (held !== k) buttons[k].classList.remove("down");
    post(EV_KEY_UP, 0);
  });

  // ------------------------------------------------------------- tools
  function movieFile() { return "/" + state.table.movie; }
  function command(name) { post(EV_COMMAND, state.table.commands[name]); }
  const tools = {
    shot1: () => saveScreenshot(1),
    shot2: () => saveScreenshot(2),
    copy: () => command("copy"),
    record: () => command("record"),
    play: () => command("play"),
    remove: () => command("delete"),
    download: () => {
      let data;
      try { data = Module.FS.readFile(movieFile()); } catch (err) { say("No movie has been recorded yet."); return; }
      download(new Blob([data], { type: "application/octet-stream" }), state.table.movie);
    },
    upload: () => document.getElementById("movie-file").click(),
  };
  document.querySelectorAll("#tools [data-tool]").forEach((b) => {
    b.addEventListener("click", () => tools[b.dataset.tool]());
  });
  document.getElementById("movie-file").addEventListener("change", (e) => {
    const f = e.target.files[0];
    e.target.value = "";
    if (!f) return;
    if (f.size > 64 * 1024 * 1024) { say("A movie file is at most 64 MiB."); return; }
    f.arrayBuffer().then((buf) => {
      Module.FS.writeFile(movieFile(), new Uint8Array(buf));
      say("Movie " + f.name + " loaded: Play starts it.");
    });
  });

  function two(n) { return String(n).padStart(2, "0"); }
  function localNow() {
    const d = new Date();
    return d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate()) + "T" + two(d.getHours()) + ":" +
           two(d.getMinutes()) + ":" + two(d.getSeconds());
  }

  // ---------------------------------------------- what the host calls
  window.Module = {
    vx: {
      wait(ms) {
        if (queue.length) return Promise.resolve();
        if (ms <= 0) return new Promise((r) => { yieldResolve = r; yieldChannel.port2.postMessage(0); });
        return new Promise((r) => {
          wake = r;
          wakeTimer = setTimeout(() => { wake = null; r(); }, Math.min(ms, 2147483647));
        });
      },
      take() { return queue.shift(); },
      paint: paint,
      lamp: lamp,
      copy: copy,
      message(text, caption) { alert(caption + "\n\n" + text); },
      confirm(text, caption) { return confirm(caption + "\n\n" + text); },
      movieState(playing, recording) {
        document.querySelector('[data-tool="play"]').setAttribute("aria-pressed", playing ? "true" : "false");
        document.querySelector('[data-tool="record"]').setAttribute("aria-pressed", recording ? "true" : "false");
      },
      scriptState(error, done) {
        state.scriptError = error;
        state.scriptDone = !!done;
        if (error) {
          say("The key script was not run: " + error);
          document.getElementById("status").classList.add("error");
        }
      },
      // A key the host holds down (mouse, finger or the address's script)
      // looks pressed for as long as it is held.
      keyShown(k, down) {
        if (buttons[k]) buttons[k].classList.toggle("down", !!down);
      },
      panel: buildPanel,
      text(name) {
        if (name === "language") return navigator.language || "en";
        if (name === "now") return localNow();
        return query.get(name) || "";
      },
    },
    print: (s) => console.log(s),
    printErr: (s) => console.warn(s),
    onAbort: (what) => say("The program stopped: " + what),
  };
})();
