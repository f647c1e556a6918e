//Maya ASCII 2018 scene
//Name: character.ma
//Last modified: Thu, Mar 08, 2018 09:15:07 AM
//Codeset: 1252
file -rdi 1 -ns "rig" -rfn "rigRN" -op "v=0;" -typ "mayaAscii" "C:/projects/hero/scenes/rig.ma";
file -r -ns "rig" -dr 1 -rfn "rigRN" -op "v=0;" -typ "mayaAscii" "C:/projects/hero/scenes/rig.ma";
requires maya "2018";
currentUnit -l centimeter -a degree -t film;
fileInfo "application" "maya";
fileInfo "product" "Maya 2018";
createNode transform -s -n "persp";
	rename -uid "22222222-4AAA-4BBB-4CCC-000000000001";
	setAttr ".v" no;
	setAttr ".t" -type "double3" 28 21 28 ;
createNode transform -n "handle" -p "|rig:root|rig:arm";
	rename -uid "22222222-4AAA-4BBB-4CCC-000000000002";
	setAttr ".t" -type "double3" 10 0 0 ;
createNode reference -n "rigRN";
	rename -uid "22222222-4AAA-4BBB-4CCC-000000000003";
	setAttr -s 2 ".phl";
	setAttr ".phl[1]" 0;
	setAttr ".phl[2]" 0;
	setAttr ".ed" -type "dataReferenceEdits" 
		"rigRN"
		"rigRN" 0
		"rigRN" 2
		2 "|rig:root|rig:arm" "rotate" " -type \"double3\" 0 45 0"
		5 4 "rigRN" "|rig:root|rig:arm.translateX" "rigRN.placeHolderList[1]" "";
	setAttr ".ptag" -type "string" "";
lockNode -l 1 ;
createNode animCurveTL -n "arm_translateX";
	rename -uid "22222222-4AAA-4BBB-4CCC-000000000004";
	setAttr -s 2 ".ktv[0:1]"  1 50 24 75;
connectAttr "arm_translateX.o" "rig:arm.tx";
// End of character.ma
