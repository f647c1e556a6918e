//Maya ASCII 2018 scene
//Name: missing_reference.ma
//Last modified: Thu, Mar 08, 2018 11:40:22 AM
//Codeset: 1252
file -rdi 1 -ns "env" -rfn "envRN" -op "v=0;" -typ "mayaAscii" "D:/assets/environment/forest.ma";
file -rdi 1 -ns "cam" -rfn "camRN" -op "fbx" -typ "FBX" "D:/assets/cameras/shot010.fbx";
file -r -ns "env" -dr 1 -rfn "envRN" -op "v=0;" -typ "mayaAscii" "D:/assets/environment/forest.ma";
file -r -ns "cam" -dr 1 -rfn "camRN" -op "fbx" -typ "FBX" "D:/assets/cameras/shot010.fbx";
requires maya "2018";
requires "fbxmaya" "2018.1.1";
currentUnit -l centimeter -a degree -t film;
fileInfo "application" "maya";
createNode transform -n "marker" -p "|env:ground";
	rename -uid "33333333-4AAA-4BBB-4CCC-000000000001";
	setAttr ".t" -type "double3" 0 2 0 ;
createNode transform -n "prop";
	rename -uid "33333333-4AAA-4BBB-4CCC-000000000002";
	setAttr ".t" -type "double3" 1 2 3 ;
createNode reference -n "envRN";
	rename -uid "33333333-4AAA-4BBB-4CCC-000000000003";
	setAttr ".ed" -type "dataReferenceEdits" 
		"envRN"
		"envRN" 0
		"envRN" 1
		2 "|env:ground" "visibility" " 0";
lockNode -l 1 ;
createNode reference -n "camRN";
	rename -uid "33333333-4AAA-4BBB-4CCC-000000000004";
lockNode -l 1 ;
setAttr "env:ground.tx" 5;
connectAttr "prop.t" "env:ground.t";
connectAttr "cam:shotCam.t" "prop.r";
// End of missing_reference.ma
